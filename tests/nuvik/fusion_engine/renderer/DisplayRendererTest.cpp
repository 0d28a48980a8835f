// The display pass: into the back buffer over its rectangle (its output
// target untouched) or into its target, and its alpha setting.
#include "nuvik/fusion_engine/src/renderer/DisplayRenderer.h"

#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/renderer/Vec4Parameter.h"
#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"
#include "tests/nuvik/fusion_engine/RenderTestSupport.h"
#include "tests/support/FrameworkLogCapture.h"

namespace {

using fusion::FrameBuffer;
using fusion::FrameBufferPool;

// The layer's back buffer in these tests is 64 x 32.
constexpr uint16_t kWidth = 64, kHeight = 32;

// GoogleTest builds a new fixture for each test, so screen_ starts fresh every time and SetUp
// hands its address to start() before any test body runs.
class DisplayRendererGlTest : public fusion_test::RenderTest {
protected:
    void SetUp() override { start(bgfx::RendererType::OpenGL, &screen_); }

    // Returns a 64 x 32 frame filled with the pattern for seed. The caller holds a reference and
    // has to release it; different seeds let a test tell which frame ended up where.
    FrameBuffer* uploaded(uint32_t seed) {
        FrameBuffer* frame = FrameBufferPool::getInstance().acquire(kWidth, kHeight, bgfx::TextureFormat::BGRA8);
        fusion_test::uploadPixels(*frame, fusion_test::patternPixels(kWidth, kHeight, seed));
        return frame;
    }

    fusion_test::ScreenShotCallback screen_;
};

TEST_F(DisplayRendererGlTest, DrawsIntoTheBackBufferOverItsRectangle) {
    FrameBuffer* first = uploaded(1);
    FrameBuffer* second = uploaded(2);
    FrameBuffer* target = uploaded(3);
    fusion::DisplayRenderer pass(nullptr, "display");
    ASSERT_TRUE(pass.init());
    pass.SetAlphaEnable(true);
    // Given without setToFrameBuffer(true), so the pass has a target it must ignore; the last
    // check compares it with its own pattern.
    pass.setOutput(target);

    pass.setSize({kWidth, kHeight});
    pass.setInput(first);
    pass.render();
    const std::vector<uint8_t> whole = screen_.readBackBuffer();
    ASSERT_EQ(screen_.width, kWidth);
    // Image and rectangle have the same size, so each texel lands on one pixel and the comparison
    // can be exact.
    EXPECT_EQ(whole, fusion_test::readPixels(*first));

    // Half the size: the top-left quarter shows the second image reduced, the
    // rest of the back buffer keeps the first.
    pass.setSize({kWidth / 2, kHeight / 2});
    pass.setInput(second);
    pass.render();
    const std::vector<uint8_t> quarter = screen_.readBackBuffer();
    const std::vector<uint8_t> secondPixels = fusion_test::readPixels(*second);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Offset of the pixel's first byte, blue in BGRA8, the only channel compared here: x =
            // 3, y = 2 gives (2 * 64 + 3) * 4 = 524.
            const size_t at = (size_t(y) * kWidth + x) * 4;
            if (x >= kWidth / 2 || y >= kHeight / 2) {
                ASSERT_EQ(quarter[at], whole[at]) << x << "," << y;
                continue;
            }
            int sum = 0;
            // d walks a 2 x 2 block, d / 2 choosing the row and d % 2 the column: x = 3, y = 2
            // averages columns 6 and 7 of rows 4 and 5.
            for (int d = 0; d < 4; ++d) sum += secondPixels[((size_t(2 * y + d / 2) * kWidth) + 2 * x + d % 2) * 4];
            // The tolerance of 1 leaves room for rounding the average to eight bits.
            ASSERT_NEAR(quarter[at], sum / 4.0, 1.0) << x << "," << y;
        }
    }
    EXPECT_EQ(fusion_test::readPixels(*target), fusion_test::patternPixels(kWidth, kHeight, 3))
        << "the output target is untouched";
    first->release();
    second->release();
    target->release();
}

TEST_F(DisplayRendererGlTest, DrawsIntoItsTargetWithTheAlphaItIsTold) {
    FrameBuffer* input = uploaded(4);
    FrameBuffer* target = uploaded(5);
    const std::vector<uint8_t> backBuffer = screen_.readBackBuffer();
    fusion::DisplayRenderer pass(nullptr, "display");
    ASSERT_TRUE(pass.init());
    // Switches drawing from the back buffer to the target given to setOutput.
    pass.setToFrameBuffer(true);
    pass.setSize({kWidth, kHeight});
    pass.setInput(input);
    pass.setOutput(target);

    lumora_test::FrameworkLogCapture log;
    for (bool keepAlpha : {true, false}) {
        pass.SetAlphaEnable(keepAlpha);
        // One capture spans both rounds, but the two messages differ, so each is expected exactly
        // once.
        EXPECT_EQ(log.count(keepAlpha ? "enable_alpha 1" : "enable_alpha 0"), 1u);
        const auto* param = dynamic_cast<fusion::Vec4Parameter*>(pass.findParameter("u_param"));
        ASSERT_NE(param, nullptr);
        // The first component is the inverse of the setting: 0 keeps the input's alpha, 1 makes
        // the result opaque.
        EXPECT_EQ(param->values(), (std::array<float, 4>{keepAlpha ? 0.0f : 1.0f, 0, 0, 0}));
        pass.render();
        std::vector<uint8_t> expected = fusion_test::patternPixels(kWidth, kHeight, 4);
        // Starts at the first alpha byte and steps by pixel; with keepAlpha set the condition
        // fails at once and the pattern's own alpha stays expected.
        for (size_t i = 3; !keepAlpha && i < expected.size(); i += 4) expected[i] = 255;
        EXPECT_EQ(fusion_test::readPixels(*target), expected) << "keep alpha " << keepAlpha;
    }
    EXPECT_EQ(screen_.readBackBuffer(), backBuffer) << "the back buffer is untouched";
    input->release();
    target->release();
}

// The sample photo presented over the top-left quarter of a 512 x 512 back
// buffer, written for a person to look at.
TEST_F(DisplayRendererGlTest, PresentsThePhotoInItsRectangle) {
    const beauty_test::Image photo = beauty_test::readImage(beauty_test::resourcePath("samples/astronaut.png"));
    ASSERT_EQ(photo.width, 512);
    bgfx::reset(photo.width, photo.height, BGFX_RESET_NONE);
    // Opaque black for the three quarters the pass doesn't cover. The clear setting stays with the
    // view, hence the reset at the end.
    bgfx::setViewClear(3, BGFX_CLEAR_COLOR, 0x000000ff);
    FrameBuffer* input = FrameBufferPool::getInstance().acquire(photo.width, photo.height, bgfx::TextureFormat::BGRA8);
    fusion_test::uploadPixels(*input, photo.bgra);
    fusion::DisplayRenderer pass(nullptr, "display");
    ASSERT_TRUE(pass.init());
    pass.setSize({photo.width / 2u, photo.height / 2u});
    pass.setInput(input);
    pass.render();
    const beauty_test::Image shown{photo.width, photo.height, screen_.readBackBuffer()};
    ASSERT_EQ(screen_.width, photo.width);
    EXPECT_TRUE(beauty_test::writeImage(beauty_test::buildTreePath("display-quarter.png"), shown));
    // Halving maps (64, 64) to (128, 128). Green is compared loosely because a reduced pixel
    // blends neighbours while the photo's is a single one.
    EXPECT_NEAR(shown.at(64, 64)[1], photo.at(128, 128)[1], 24) << "the photo, halved";
    bgfx::setViewClear(3, BGFX_CLEAR_NONE);
    input->release();
}

}  // namespace
