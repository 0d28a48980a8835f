// The input conversion's transform on GL: output sizes by rotation, and the
// drawn image against a model of the transform (turned clockwise by the
// rotation, flipped left to right when mirrored).
#include "nuvik/fusion_engine/src/renderer/MVPRenderer.h"

#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"
#include "tests/nuvik/fusion_engine/RenderTestSupport.h"

namespace {

using fusion::FrameBuffer;
using fusion::FrameBufferPool;

constexpr uint32_t kBgra8 = 58;

// The input pixel an output pixel shows: out(i, j) of a width' x height'
// target, counting from the top-left corner.
size_t sourceIndex(int i, int j, int width, int height, int rotation, bool mirror) {
    const int outWidth = rotation == 90 || rotation == 270 ? height : width;
    if (mirror) i = outWidth - 1 - i;
    int x = i, y = j;
    switch (rotation) {
    case 90: x = j; y = height - 1 - i; break;
    case 180: x = width - 1 - i; y = height - 1 - j; break;
    case 270: x = width - 1 - j; y = i; break;
    default: break;
    }
    return size_t(y) * width + x;
}

class MVPRendererGlTest : public fusion_test::GlRenderTest {};

TEST_F(MVPRendererGlTest, TurnsAndMirrorsTheImage) {
    const uint16_t width = 6, height = 4;
    FrameBuffer* input = FrameBufferPool::getInstance().acquire(width, height, kBgra8);
    const std::vector<uint8_t> pixels = fusion_test::patternPixels(width, height, 3);
    fusion_test::uploadPixels(*input, pixels);
    fusion::MVPRenderer pass(nullptr, "mvpRenderer", "vs_yuv2rgb", "fs_simple", 2);
    ASSERT_TRUE(pass.init());
    for (int rotation : {0, 90, 180, 270, 45}) {
        for (bool mirror : {false, true}) {
            pass.setViewport(width, height, rotation, mirror);
            const fusion::OutputSize size = pass.getOutputSize();
            const bool quarter = rotation == 90 || rotation == 270;
            ASSERT_EQ(size.width, quarter ? height : width) << rotation;
            ASSERT_EQ(size.height, quarter ? width : height) << rotation;
            if (rotation == 45) continue;  // only the size is defined there
            FrameBuffer* target = FrameBufferPool::getInstance().acquire(uint16_t(size.width), uint16_t(size.height), kBgra8);
            pass.setInput(input);
            pass.setOutput(target);
            pass.render();
            const std::vector<uint8_t> out = fusion_test::readPixels(*target);
            for (int j = 0; j < int(size.height); ++j) {
                for (int i = 0; i < int(size.width); ++i) {
                    const size_t from = sourceIndex(i, j, width, height, rotation, mirror) * 4;
                    const size_t to = (size_t(j) * size.width + i) * 4;
                    ASSERT_EQ(std::vector<uint8_t>(out.begin() + to, out.begin() + to + 4),
                              std::vector<uint8_t>(pixels.begin() + from, pixels.begin() + from + 4))
                        << "rotation " << rotation << " mirror " << mirror << " at " << i << "," << j;
                }
            }
            target->release();
        }
    }
    input->release();
}

// The sample photo turned a quarter and mirrored, written for a person to
// look at: upright face turned clockwise, then flipped left to right.
TEST_F(MVPRendererGlTest, TurnsThePhoto) {
    const beauty_test::Image photo = beauty_test::readImage(beauty_test::resourcePath("samples/astronaut.png"));
    ASSERT_EQ(photo.width, 512);
    FrameBuffer* input = FrameBufferPool::getInstance().acquire(photo.width, photo.height, kBgra8);
    fusion_test::uploadPixels(*input, photo.bgra);
    fusion::MVPRenderer pass(nullptr, "mvpRenderer", "vs_yuv2rgb", "fs_simple", 2);
    ASSERT_TRUE(pass.init());
    pass.setViewport(photo.width, photo.height, 90, true);
    FrameBuffer* target = FrameBufferPool::getInstance().acquire(photo.width, photo.height, kBgra8);
    pass.setInput(input);
    pass.setOutput(target);
    pass.render();
    const beauty_test::Image out{photo.width, photo.height, fusion_test::readPixels(*target)};
    EXPECT_TRUE(beauty_test::writeImage(beauty_test::buildTreePath("mvp-rotate-90-mirror.png"), out));
    // Turned clockwise and mirrored, the output is the photo transposed.
    EXPECT_EQ(std::vector<uint8_t>(out.at(100, 30), out.at(100, 30) + 4),
              std::vector<uint8_t>(photo.at(30, 100), photo.at(30, 100) + 4));
    input->release();
    target->release();
}

}  // namespace
