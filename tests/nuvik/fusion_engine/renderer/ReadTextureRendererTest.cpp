// The read-texture pass: its pooled target follows the size, a render copies
// the image into it and passes the image on, and before any size it passes
// the image on without drawing.
#include "nuvik/fusion_engine/src/renderer/ReadTextureRenderer.h"

#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "tests/nuvik/fusion_engine/RenderTestSupport.h"

namespace {

using fusion::FrameBuffer;
using fusion::FrameBufferPool;

class ReadTextureRendererGlTest : public fusion_test::GlRenderTest {};

TEST_F(ReadTextureRendererGlTest, KeepsItsTargetForTheSameSize) {
    fusion::ReadTextureRenderer pass(nullptr, "readTexture");
    pass.setSize(8, 4);
    FrameBuffer* first = pass.target();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->options().format, bgfx::TextureFormat::RGBA8);
    pass.setSize(8, 4);
    EXPECT_EQ(pass.target(), first);
    const size_t parked = FrameBufferPool::getInstance().parkedCount();
    pass.setSize(6, 4);
    EXPECT_EQ(FrameBufferPool::getInstance().parkedCount(), parked + 1) << "the old target went back to the pool";
    EXPECT_EQ(pass.target()->width(), 6);
    EXPECT_EQ(pass.target()->options().format, bgfx::TextureFormat::RGBA8);
}

TEST_F(ReadTextureRendererGlTest, CopiesTheImageAndPassesItOn) {
    const uint16_t width = 8, height = 4;
    FrameBuffer* input = FrameBufferPool::getInstance().acquire(width, height, bgfx::TextureFormat::BGRA8);
    const std::vector<uint8_t> bgra = fusion_test::patternPixels(width, height, 7);
    fusion_test::uploadPixels(*input, bgra);
    fusion::ReadTextureRenderer pass(nullptr, "readTexture");
    ASSERT_TRUE(pass.init());

    // No size yet: nothing to draw into, nothing to read.
    std::vector<uint8_t> read(size_t(width) * height * 4, 0);
    EXPECT_FALSE(pass.readPixels(read.data()));
    pass.setInput(input);
    pass.render();
    EXPECT_EQ(pass.getOutput(), input);
    EXPECT_EQ(input->getRefCount(), 2u);
    input->release();

    pass.setSize(width, height);
    FrameBuffer* given = FrameBufferPool::getInstance().acquire(width, height, bgfx::TextureFormat::BGRA8);
    pass.setOutput(given);  // the graph's target, released by the pass-through
    pass.render();
    EXPECT_EQ(pass.getOutput(), input);
    EXPECT_EQ(input->getRefCount(), 2u);
    ASSERT_TRUE(pass.readPixels(read.data()));
    bgfx::frame();
    std::vector<uint8_t> rgba = bgra;
    for (size_t i = 0; i < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
    EXPECT_EQ(read, rgba);
    input->release();
    input->release();
}

}  // namespace
