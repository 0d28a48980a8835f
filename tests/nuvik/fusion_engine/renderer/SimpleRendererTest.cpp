// The simple pass: parameters by name, input binding, pass-through counts
// (Noop), and the drawn rectangle's pixels on GL.
#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/renderer/ArrayParameter.h"
#include "nuvik/fusion_engine/src/renderer/Texture2DParameter.h"
#include "nuvik/fusion_engine/src/renderer/Vec4Parameter.h"
#include "nuvik/fusion_engine/src/renderer/VertexArrayParameter.h"
#include "nuvik/fusion_engine/src/renderer/VertexParameter.h"
#include "tests/nuvik/fusion_engine/RenderTestSupport.h"

namespace {

using fusion::FrameBuffer;
using fusion::FrameBufferPool;
using fusion::SimpleRenderer;

// The passes' state is composed of the layer's constants; it must stay the
// encoded overwrite the shaders and the GL back end's fast path expect.
static_assert(SimpleRenderer::kDefaultState == 0x0121200F, "R, G, B, A written, blend ONE/ZERO");

class CopyPass : public SimpleRenderer {
public:
    explicit CopyPass(bgfx::ViewId view = 0) : SimpleRenderer(nullptr, "copy", "vs_simple", "fs_simple", view) {}
    void setDrawEnabled(bool enabled) { drawEnabled_ = enabled; }
    void setRenderState(uint64_t state) { state_ = state; }
};

template <typename Kind>
Kind* parameter(const SimpleRenderer& renderer, const std::string& name) {
    return dynamic_cast<Kind*>(renderer.findParameter(name));
}

FrameBufferPool& pool() { return FrameBufferPool::getInstance(); }

class SimpleRendererTest : public fusion_test::NoopRenderTest {};

TEST_F(SimpleRendererTest, SettersReplaceTheParameterOfTheirName) {
    CopyPass pass;
    pass.setVec4("u_param", 1, 2, 3, 4);
    pass.setVec4("u_param", 5, 6, 7, 8);
    ASSERT_EQ(pass.parameterCount(), 1u);
    EXPECT_EQ(parameter<fusion::Vec4Parameter>(pass, "u_param")->values(), (std::array<float, 4>{5, 6, 7, 8}));

    ASSERT_TRUE(pass.init());
    ASSERT_NE(parameter<fusion::VertexParameter>(pass, "vertex"), nullptr);
    static const float triangle[15] = {};
    pass.setVertexArray(triangle, sizeof(triangle), bgfx::VertexLayout(), 0);
    EXPECT_EQ(parameter<fusion::VertexParameter>(pass, "vertex"), nullptr);
    EXPECT_NE(parameter<fusion::VertexArrayParameter>(pass, "vertex"), nullptr);
    EXPECT_EQ(pass.parameterCount(), 2u);

    pass.release();
    EXPECT_EQ(pass.parameterCount(), 0u);
    EXPECT_FALSE(pass.isInitialised());
    EXPECT_FALSE(bgfx::isValid(pass.getProgram()));
}

TEST_F(SimpleRendererTest, FloatArraysRoundUpToWholeVectors) {
    const float values[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const struct {
        uint16_t count, vectors;
    } cases[] = {{1, 1}, {4, 1}, {5, 2}, {8, 2}, {9, 3}};
    CopyPass pass;
    for (const auto& c : cases) {
        pass.setFloatArray("u_items", values, c.count);
        EXPECT_EQ(parameter<fusion::ArrayParameter>(pass, "u_items")->vec4Count(), c.vectors) << c.count;
    }
}

// The layer counts uniforms by name: two passes' "u_shared" are one uniform;
// a sampler exists only once its texture has been applied.
TEST_F(SimpleRendererTest, UniformsAreSharedByNameAndSamplersMadeOnFirstApply) {
    CopyPass first, second;
    first.setVec4("u_shared", 0, 0, 0, 0);
    second.setVec4("u_shared", 1, 1, 1, 1);
    EXPECT_EQ(parameter<fusion::Vec4Parameter>(first, "u_shared")->uniform().idx,
              parameter<fusion::Vec4Parameter>(second, "u_shared")->uniform().idx);

    FrameBuffer* input = pool().acquire(8, 4, bgfx::TextureFormat::BGRA8);
    first.setTexture("s_texColor3", fusion::TextureRef(input->getTexture(0), 0, 0), 3);
    auto* sampler = parameter<fusion::Texture2DParameter>(first, "s_texColor3");
    EXPECT_FALSE(bgfx::isValid(sampler->uniform()));
    first.applyParameters();
    EXPECT_TRUE(bgfx::isValid(sampler->uniform()));
    bgfx::frame();
    input->release();
}

TEST_F(SimpleRendererTest, InputsBindInOrderWithTheirSizes) {
    FrameBuffer* a = pool().acquire(8, 4, bgfx::TextureFormat::BGRA8);
    FrameBuffer* b = pool().acquire(6, 2, bgfx::TextureFormat::BGRA8);
    CopyPass pass;
    pass.setInputs({a, b});
    pass.bindInputs();
    const struct {
        const char* sampler;
        FrameBuffer* input;
        uint32_t stage;
    } cases[] = {{"s_texColor", a, 0}, {"s_texColor1", b, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sampler);
        auto* bound = parameter<fusion::Texture2DParameter>(pass, c.sampler);
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(bound->stage(), c.stage);
        EXPECT_EQ(bound->texture().handle.idx, c.input->getTexture(0).idx);
        EXPECT_EQ(bound->texture().width, c.input->width());
        EXPECT_EQ(bound->texture().height, c.input->height());
    }
    EXPECT_EQ(pass.getOutputSize().width, 0u);
    EXPECT_EQ(pass.getOutputSize().height, 0u);
    a->release();
    b->release();
}

// Drawing off: the output is the input itself with one reference more, the
// given target is back in the pool, and no library frame ends.
TEST_F(SimpleRendererTest, PassThroughKeepsCountsRight) {
    FrameBuffer* input = pool().acquire(8, 4, bgfx::TextureFormat::BGRA8);
    FrameBuffer* target = pool().acquire(8, 4, bgfx::TextureFormat::BGRA8);
    CopyPass pass;
    pass.setDrawEnabled(false);
    pass.setInput(input);
    pass.setOutput(target);
    const uint32_t frameBefore = bgfx::frame();
    pass.render();
    EXPECT_EQ(bgfx::frame(), frameBefore + 1);
    EXPECT_EQ(pass.getOutput(), input);
    EXPECT_EQ(input->getRefCount(), 2u);
    EXPECT_EQ(target->getRefCount(), 0u);
    EXPECT_EQ(pool().parkedCount(), 1u);

    // Without an input the target still goes back and there is no result.
    FrameBuffer* second = pool().acquire(8, 4, bgfx::TextureFormat::BGRA8);
    pass.setInputs({});
    pass.setOutput(second);
    pass.render();
    EXPECT_EQ(pass.getOutput(), nullptr);
    EXPECT_EQ(pool().parkedCount(), 1u);
    input->release();
    input->release();
}

class SimpleRendererGlTest : public fusion_test::GlRenderTest {};

// Additive blending over black: a pixel drawn twice would double, one never
// drawn would stay black; the copy must equal the input byte for byte.
TEST_F(SimpleRendererGlTest, RectangleCoversEveryPixelOnceUpright) {
    const uint16_t width = 37, height = 23;
    FrameBuffer* input = pool().acquire(width, height, bgfx::TextureFormat::BGRA8);
    FrameBuffer* target = pool().acquire(width, height, bgfx::TextureFormat::BGRA8);
    std::vector<uint8_t> pixels = fusion_test::patternPixels(width, height, 5);
    for (uint8_t& byte : pixels) {
        byte &= 0x7f;
    }
    fusion_test::uploadPixels(*input, pixels);
    const bgfx::ViewId view = 1;
    bgfx::setViewClear(view, BGFX_CLEAR_COLOR, 0x00000000);
    CopyPass pass(view);
    ASSERT_TRUE(pass.init());
    pass.setRenderState(0x0F | BGFX_STATE_BLEND_FUNC(BGFX_STATE_BLEND_ONE, BGFX_STATE_BLEND_ONE));
    pass.setInput(input);
    pass.setOutput(target);
    pass.render();
    EXPECT_EQ(fusion_test::readPixels(*target), pixels);
    bgfx::setViewClear(view, BGFX_CLEAR_NONE);
    input->release();
    target->release();
}

// Without a program (a shader missing) the pass passes its input through, as
// with drawing off; with both shaders it draws into its target.
TEST_F(SimpleRendererGlTest, APassWithoutItsProgramPassesItsInputThrough) {
    const struct {
        const char* vertex;
        const char* fragment;
        bool draws;
    } cases[] = {{"vs_simple", "fs_simple", true}, {"vs_simple", "fs_missing", false},
                 {"vs_missing", "fs_simple", false}, {"vs_missing", "fs_missing", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.vertex) + " " + c.fragment);
        FrameBuffer* input = pool().acquire(8, 4, bgfx::TextureFormat::BGRA8);
        FrameBuffer* target = pool().acquire(8, 4, bgfx::TextureFormat::BGRA8);
        SimpleRenderer pass(nullptr, "pass", c.vertex, c.fragment, 0);
        ASSERT_TRUE(pass.init());
        pass.setInput(input);
        pass.setOutput(target);
        pass.render();
        EXPECT_EQ(pass.getOutput(), c.draws ? target : input);
        EXPECT_EQ(input->getRefCount(), c.draws ? 1u : 2u);
        pass.getOutput()->release();
        input->release();
    }
}

// Into a target of half the size each pixel is the mean of a 2x2 block.
TEST_F(SimpleRendererGlTest, SmallerTargetIsABilinearReduction) {
    const uint16_t width = 8, height = 4;
    FrameBuffer* input = pool().acquire(width, height, bgfx::TextureFormat::BGRA8);
    FrameBuffer* target = pool().acquire(width / 2, height / 2, bgfx::TextureFormat::BGRA8);
    const std::vector<uint8_t> pixels = fusion_test::patternPixels(width, height, 9);
    fusion_test::uploadPixels(*input, pixels);
    CopyPass pass;
    ASSERT_TRUE(pass.init());
    pass.setInput(input);
    pass.setOutput(target);
    pass.render();
    const std::vector<uint8_t> reduced = fusion_test::readPixels(*target);
    for (int y = 0; y < height / 2; ++y) {
        for (int x = 0; x < width / 2; ++x) {
            for (int channel = 0; channel < 4; ++channel) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx) {
                        sum += pixels[((2 * y + dy) * width + 2 * x + dx) * 4 + channel];
                    }
                }
                EXPECT_NEAR(reduced[(y * width / 2 + x) * 4 + channel], sum / 4.0, 1.0)
                    << x << "," << y << " channel " << channel;
            }
        }
    }
    input->release();
    target->release();
}

// setMVP and setModel both set the draw's transform; the one set first
// applies first, so the later one wins, and replacing a parameter keeps its
// place. The mirror is a model matrix that negates x.
TEST_F(SimpleRendererGlTest, TransformsApplyInTheOrderTheyWereFirstSet) {
    float identity[16];
    SimpleRenderer::makeIdentity(identity);
    float mirror[16];
    SimpleRenderer::makeIdentity(mirror);
    mirror[0] = -1.0f;
    enum Setter { Mvp, Model };
    const struct {
        const char* order;
        std::vector<Setter> setters;
        bool mirrored;
    } cases[] = {
        {"mvp (mirror), then model (identity)", {Mvp, Model}, false},
        {"model (identity), then mvp (mirror)", {Model, Mvp}, true},
        {"mvp, model, mvp again", {Mvp, Model, Mvp}, false},
    };
    const uint16_t width = 6, height = 3;
    const std::vector<uint8_t> pixels = fusion_test::patternPixels(width, height, 4);
    std::vector<uint8_t> mirrored(pixels.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::copy_n(&pixels[(y * width + width - 1 - x) * 4], 4, &mirrored[(y * width + x) * 4]);
        }
    }
    FrameBuffer* input = pool().acquire(width, height, bgfx::TextureFormat::BGRA8);
    fusion_test::uploadPixels(*input, pixels);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        FrameBuffer* target = pool().acquire(width, height, bgfx::TextureFormat::BGRA8);
        CopyPass pass;
        ASSERT_TRUE(pass.init());
        for (Setter setter : c.setters) {
            setter == Mvp ? pass.setMVP(mirror, identity, identity) : pass.setModel(identity);
        }
        pass.setInput(input);
        pass.setOutput(target);
        pass.render();
        EXPECT_EQ(fusion_test::readPixels(*target), c.mirrored ? mirrored : pixels);
        target->release();
    }
    input->release();
}

}  // namespace
