// The Noop back end: accepts every object and executes nothing. All handle,
// uniform and memory bookkeeping lives in the front end, so it behaves the
// same as the GL back end apart from pixels; readTexture leaves the
// destination untouched.
#include "renderer.h"

namespace bgfx {

namespace {

class RendererNoop final : public RendererContextI {
public:
    RendererType::Enum getRendererType() const override { return RendererType::Noop; }
    void fillCaps(Caps& caps) const override
    {
        caps.rendererType = RendererType::Noop;
        caps.homogeneousDepth = true;
        caps.limits.maxTextureSize = 16384;
    }

    bool createShader(uint16_t, ShaderStage, const char*, uint32_t) override { return true; }
    void destroyShader(uint16_t) override {}
    bool createProgram(uint16_t, uint16_t, uint16_t) override { return true; }
    void destroyProgram(uint16_t) override {}
    void createUniform(uint16_t, const char*, UniformType::Enum, uint16_t) override {}
    void destroyUniform(uint16_t) override {}
    bool createVertexBuffer(uint16_t, bool, const Memory*, const VertexLayout&) override { return true; }
    void destroyVertexBuffer(uint16_t, bool) override {}
    bool createIndexBuffer(uint16_t, const Memory*, bool) override { return true; }
    void destroyIndexBuffer(uint16_t) override {}
    bool createTexture(uint16_t, const TextureCreate&) override { return true; }
    void updateTexture(uint16_t, uint8_t, uint16_t, uint16_t, uint16_t, uint16_t, const Memory*, uint32_t) override {}
    uintptr_t overrideInternal(uint16_t, uintptr_t) override { return 0; }
    void destroyTexture(uint16_t) override {}
    bool createFrameBuffer(uint16_t, uint8_t, const Attachment*) override { return true; }
    void destroyFrameBuffer(uint16_t) override {}
    void reset(uint32_t, uint32_t, TextureFormat::Enum) override {}
    void submit(const Frame&) override {}
};

} // namespace

std::unique_ptr<RendererContextI> createRendererNoop(const Init&)
{
    return std::make_unique<RendererNoop>();
}

} // namespace bgfx
