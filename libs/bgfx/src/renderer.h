// RendererContextI: the one interface every back end implements. The front end
// has validated every handle and argument before a call reaches it; handles
// are the front end's indices. Creation calls run at the API call, submit runs
// in frame(), destroys after submit.
#pragma once

#include "frame.h"

#include <bgfx/bgfx.h>

#include <cstdint>
#include <memory>

namespace bgfx {

enum class ShaderStage : uint8_t { Vertex, Fragment };

struct TextureCreate {
    uint16_t width, height;
    uint8_t numMips; // 1, or the full chain down to 1x1
    TextureFormat::Enum format;
    uint64_t flags;
    const Memory* mem; // level 0, tightly packed; may be null
};

class RendererContextI {
public:
    virtual ~RendererContextI() = default;
    virtual RendererType::Enum getRendererType() const = 0;
    // Adds the back end's answers (limits, depth range) to caps.
    virtual void fillCaps(Caps& caps) const = 0;

    virtual bool createShader(uint16_t handle, ShaderStage stage, const char* text, uint32_t length) = 0;
    virtual void destroyShader(uint16_t handle) = 0;
    virtual bool createProgram(uint16_t handle, uint16_t vsh, uint16_t fsh) = 0;
    virtual void destroyProgram(uint16_t handle) = 0;
    virtual void createUniform(uint16_t handle, const char* name, UniformType::Enum type, uint16_t num) = 0;
    virtual void destroyUniform(uint16_t handle) = 0;

    virtual bool createVertexBuffer(uint16_t handle, bool dynamic, const Memory* mem, const VertexLayout& layout) = 0;
    virtual void destroyVertexBuffer(uint16_t handle, bool dynamic) = 0;
    virtual bool createIndexBuffer(uint16_t handle, const Memory* mem, bool index32) = 0;
    virtual void destroyIndexBuffer(uint16_t handle) = 0;

    virtual bool createTexture(uint16_t handle, const TextureCreate& create) = 0;
    virtual void updateTexture(uint16_t handle, uint8_t mip, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                               const Memory* mem, uint32_t pitch) = 0;
    virtual uintptr_t overrideInternal(uint16_t handle, uintptr_t ptr) = 0;
    virtual void destroyTexture(uint16_t handle) = 0;
    virtual bool createFrameBuffer(uint16_t handle, uint8_t num, const Attachment* attachments) = 0;
    virtual void destroyFrameBuffer(uint16_t handle) = 0;

    virtual void reset(uint32_t width, uint32_t height, TextureFormat::Enum format) = 0;
    virtual void submit(const Frame& frame) = 0;

    // A back end with a context of its own binds it to the calling thread and
    // releases it again; the others have nothing to bind.
    virtual bool makeCurrent() { return true; }
    virtual void releaseCurrent() {}
};

// Null when the back end cannot start (the reason goes to the trace).
std::unique_ptr<RendererContextI> createRendererNoop(const Init& init);
std::unique_ptr<RendererContextI> createRendererGL(const Init& init);
// Whether the GL back end could start in this process.
bool isRendererGLSupported();

} // namespace bgfx
