#include <gtest/gtest.h>

#include <bgfx/bgfx.h>

#include <vector>

#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/FusionEngine.h"

namespace fusion {
namespace {

TEST(FusionEngineTest, AnswersWhetherTheRunningRendererIsTheOneAskedFor) {
    bgfx::PlatformData empty;
    FusionEngine first;
    ASSERT_TRUE(first.init(bgfx::RendererType::OpenGL, 0, 64, 48, BGFX_RESET_FLIP_AFTER_RENDER, &empty, nullptr));
    EXPECT_EQ(first.rendererType, uint32_t(bgfx::RendererType::OpenGL));
    // A second start finds the layer running: the same renderer answers true,
    // another one false, and the layer keeps running as it was.
    FusionEngine second;
    EXPECT_TRUE(second.init(bgfx::RendererType::OpenGL, 0, 32, 16, 0, nullptr, nullptr));
    FusionEngine other;
    EXPECT_FALSE(other.init(bgfx::RendererType::Direct3D11, 0, 64, 48, 0, nullptr, nullptr));
    EXPECT_EQ(bgfx::getRendererType(), bgfx::RendererType::OpenGL);
    bgfx::shutdown();
}

}  // namespace
}  // namespace fusion

namespace fusion {
namespace {

// A pass on view 0 starts from a target cleared to opaque dark grey: here a
// pass whose program is missing, which draws nothing but still clears.
TEST(FusionEngineTest, ViewZeroClearsToDarkGrey) {
    FusionEngine engine;
    ASSERT_TRUE(engine.init(bgfx::RendererType::OpenGL, 0, 16, 8, BGFX_RESET_FLIP_AFTER_RENDER, nullptr, nullptr));
    {
        FrameBuffer* target = FrameBufferPool::getInstance().acquire(16, 8, bgfx::TextureFormat::BGRA8);
        // View 0 touched with nothing drawn: only the clear reaches the target.
        bgfx::setViewRect(0, 0, 0, 16, 8);
        bgfx::setViewFrameBuffer(0, target->frameBufferHandle());
        bgfx::touch(0);
        bgfx::frame();

        const bgfx::TextureHandle readBack = bgfx::createTexture2D(
            16, 8, false, 1, bgfx::TextureFormat::BGRA8, BGFX_TEXTURE_BLIT_DST | BGFX_TEXTURE_READ_BACK);
        std::vector<uint8_t> pixels(16 * 8 * 4, 0);
        bgfx::blit(3, readBack, 0, 0, 0, 0, target->getTexture(0), 0, 0, 0, 0, 16, 8, 0);
        bgfx::readTexture(readBack, pixels.data(), 0);
        bgfx::frame();
        for (size_t i = 0; i < pixels.size(); i += 4) {
            ASSERT_EQ(pixels[i + 0], 0x30) << "B at " << i / 4;
            ASSERT_EQ(pixels[i + 1], 0x30) << "G at " << i / 4;
            ASSERT_EQ(pixels[i + 2], 0x30) << "R at " << i / 4;
            ASSERT_EQ(pixels[i + 3], 0xFF) << "A at " << i / 4;
        }
        bgfx::destroy(readBack);
        target->release();
        FrameBufferPool::getInstance().clear();
    }
    bgfx::shutdown();
}

}  // namespace
}  // namespace fusion
