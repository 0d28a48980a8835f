// The first effects end to end through the C interface, on EGL/llvmpipe: the
// host's colour table and the smoothing suite's three strengths, on patterns
// and on the bundled photograph.
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "lumora_engine.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"
#include "tests/support/EngineFixture.h"

namespace beauty_test {
namespace {

using lumora_test::effect;

// An engine on the repository's resources for frames of one size, B,G,R,A in and out.
class EngineTest : public testing::Test {
protected:
    void start(uint16_t width, uint16_t height) {
        info_ = ImageInfo{width, width, height, height, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
        const int result = lumora_engine_create_handle(&handle_, &info_, resourcePath("").c_str());
        // A machine without OpenGL skips the test; another failure to create the engine fails it
        // below.
        LUMORA_SKIP_WITHOUT_OPENGL(result == LUMORA_ERROR_NO_RENDERER);
        ASSERT_EQ(result, LUMORA_OK);
    }
    void TearDown() override {
        lumora_engine_destroy_handle(handle_);
        // Reset after the engine is gone, so that the next engine does not pick up a texture that
        // died with this one.
        nuvik::sharedDefaultTexture() = BGFX_INVALID_HANDLE;
    }
    // The engine reads the frame layout from info_, so the input must have the size given to
    // start(). A result other than LUMORA_OK fails the test, even for a missing table.
    Image run(const Image& input, const std::vector<EffectParam>& params) {
        Image out{input.width, input.height, std::vector<uint8_t>(input.bgra.size())};
        EXPECT_EQ(lumora_engine_run(handle_, out.bgra.data(), input.bgra.data(), &info_, params.data(),
                                    static_cast<int>(params.size())),
                  LUMORA_OK);
        return out;
    }

    void* handle_ = nullptr;
    ImageInfo info_{};
};

// Byte 3 of a pixel is alpha and is left out. The loop runs over a's size, so b must be at least
// as large.
int largestColourDifference(const Image& a, const Image& b) {
    int largest = 0;
    for (size_t i = 0; i < a.bgra.size(); ++i) {
        if (i % 4 != 3) {
            largest = std::max(largest, std::abs(int(a.bgra[i]) - int(b.bgra[i])));
        }
    }
    return largest;
}

Image opaquePattern(uint16_t width, uint16_t height) {
    Image image{width, height, fusion_test::patternPixels(width, height, 21)};
    for (size_t i = 3; i < image.bgra.size(); i += 4) {
        image.bgra[i] = 255;
    }
    return image;
}

TEST_F(EngineTest, HostTablesRecolourTheFrameByTheirStrength) {
    start(64, 32);
    const std::string inverting = buildTreePath("engine-inverting-table.png");
    ASSERT_TRUE(writeImage(inverting, tableImage([](float r, float g, float b) {
                               return std::array<float, 3>{1 - r, 1 - g, 1 - b};
                           })));
    const Image input = opaquePattern(64, 32);
    // At strength 0.5 the inverting table mixes a value c with 255 - c, which is 127.5 whatever c
    // is: 40 gives 20 + 107.5. A grey frame is therefore the expected result for the whole
    // pattern.
    const Image grey = solidImage(64, 32, 128, 128, 128);
    // In order, each the first frame after its change: a run's parameters
    // take effect in that same run, the chain relinked before it renders.
    const struct {
        const char* what;
        std::vector<EffectParam> params;
        // A reference to input or grey above, which both outlive the table of cases.
        const Image& expected;
        // 1 leaves room for rounding in the table lookup; 0 demands that a frame with no effect in
        // force keeps its exact colours.
        int tolerance;
    } cases[] = {
        {"inverting switched on at 0.5", {effect(0, 0.5f, inverting)}, grey, 1},
        {"changed to identity at 1", {effect(0, 1.0f, "FilterResource/lut/identity.png")}, input, 1},
        {"changed back to inverting at 0.5", {effect(0, 0.5f, inverting)}, grey, 1},
        {"switched off at 0", {effect(0, 0.0f, inverting)}, input, 0},
        {"a missing table", {effect(0, 1.0f, "FilterResource/lut/none.png")}, input, 0},
    };
    // The rows share one engine, so their order is part of the test: each starts from the state
    // the row before it left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LE(largestColourDifference(run(input, c.params), c.expected), c.tolerance);
    }
}

TEST_F(EngineTest, SmoothingSuiteRetouchesThePhotoAndIsOffAtOneHundredth) {
    const Image photo = readImage(resourcePath("samples/astronaut.png"));
    // The regions measured below are fixed pixel coordinates in this photograph, so another size
    // would put them elsewhere.
    ASSERT_EQ(photo.width, 512);
    start(photo.width, photo.height);
    // The engine's own output without effects is the reference, so the differences below come from
    // the effects and not from the trip through the engine.
    const Image untouched = run(photo, {});
    EXPECT_EQ(run(photo, {effect(1, 0.01f), effect(2, 0.01f), effect(3, 0.01f)}).bgra, untouched.bgra);

    const std::vector<EffectParam> retouch = {effect(1, 0.7f), effect(2, 0.5f), effect(3, 0.3f)};
    const Image out = run(photo, retouch);
    EXPECT_TRUE(writeImage(buildTreePath("engine-retouch.png"), out));
    // A cheek (below the left eye) is smoother and lighter; the wall behind is as it was.
    const auto stats = [](const Image& image, int x0, int y0, int x1, int y1) {
        double sum = 0, squares = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // Green's distance from the mean of its left and right neighbours: 100, 110, 100
                // gives 10, while the even ramp 100, 110, 120 gives 0. Shading thus does not count
                // as roughness. A region must stay one column away from the left and right edges.
                const double detail = image.at(x, y)[1] - 0.5 * (image.at(x - 1, y)[1] + image.at(x + 1, y)[1]);
                sum += image.at(x, y)[1];
                squares += detail * detail;
            }
        }
        const double n = double(x1 - x0) * (y1 - y0);
        // The mean green comes first, then the root mean square of the detail. The cheek region
        // has 20 x 16 = 320 pixels.
        return std::array<double, 2>{sum / n, std::sqrt(squares / n)};
    };
    const auto before = stats(untouched, 238, 112, 258, 128), after = stats(out, 238, 112, 258, 128);
    // The cheek has to gain more than 3 of 255 levels in green and lose over a fifth of its fine
    // detail.
    EXPECT_GT(after[0], before[0] + 3) << "lighter";
    EXPECT_LT(after[1], 0.8 * before[1]) << "smoother";
    const auto wallBefore = stats(untouched, 320, 20, 380, 120), wallAfter = stats(out, 320, 20, 380, 120);
    // The wall is held to its mean green alone, within half a level; its detail is not checked.
    EXPECT_NEAR(wallAfter[0], wallBefore[0], 0.5);
}

}  // namespace
}  // namespace beauty_test
