// The smoothing suite's pass: strength thresholds, what reaches the shader,
// the reference size, the colour table and its absence, the log lines, and
// the pass drawn for real.
#include "nuvik/beauty/src/smooth_suite/SmoothSuiteRenderer.h"

#include <cmath>

#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/fusion_engine/src/renderer/Texture2DParameter.h"
#include "nuvik/fusion_engine/src/renderer/Vec4Parameter.h"
#include "tests/nuvik/beauty/BeautyRenderTest.h"
#include "tests/support/FrameworkLogCapture.h"

namespace beauty_test {
namespace {

using nuvik::SmoothSuiteRenderer;
using Vec4 = std::array<float, 4>;

class SmoothSuiteRendererTest : public BeautyRenderTest {
protected:
    // A missing parameter gives a vector of -9, which none of the expected values contain, so the
    // comparison fails cleanly instead of reading through null.
    Vec4 uniform(const SmoothSuiteRenderer& suite, const char* name) {
        const auto* parameter = parameterOf<fusion::Vec4Parameter>(suite, name);
        return parameter != nullptr ? parameter->values() : Vec4{-9, -9, -9, -9};
    }
    // EXPECT_NE records a failure but lets the function go on, so each later use still has to
    // check for null. The table must sit on texture stage 1.
    bgfx::TextureHandle boundTable(const SmoothSuiteRenderer& suite) {
        const auto* parameter = parameterOf<fusion::Texture2DParameter>(suite, "s_texColor1");
        EXPECT_NE(parameter, nullptr);
        EXPECT_EQ(parameter != nullptr ? parameter->stage() : 0u, 1u);
        return parameter != nullptr ? parameter->texture().handle : bgfx::TextureHandle BGFX_INVALID_HANDLE;
    }
    // A noisy skin-toned frame.
    std::vector<uint8_t> noisySkin(uint16_t width, uint16_t height) {
        std::vector<uint8_t> pixels = fusion_test::patternPixels(width, height, 5);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            // Read before the loop overwrites the same byte. The noise runs from -10 to 10: a byte
            // of 47 gives 47 % 21 - 10 = -5 and the pixel 141, 165, 217. The largest result is 222
            // + 10 = 232, so nothing wraps.
            const int noise = pixels[i] % 21 - 10;
            pixels[i] = uint8_t(146 + noise);
            pixels[i + 1] = uint8_t(170 + noise);
            pixels[i + 2] = uint8_t(222 + noise);
            pixels[i + 3] = 255;
        }
        return pixels;
    }
};

TEST_F(SmoothSuiteRendererTest, ActiveOnlyAboveOneHundredth) {
    // One strength above 0.01 is enough, whatever the others are. Exactly 0.01 does not count,
    // strengths are not added up (0.005 and 0.01 stay inactive), and a negative value counts as no
    // strength however large its magnitude.
    const struct {
        float p1, p2, p3;
        bool active;
    } cases[] = {{0, 0, 0, false},         {0.005f, 0, 0.01f, false}, {0.0101f, 0, 0, true},
                 {0.011f, 0, 0, true},     {0, 0.02f, 0, true},       {0, 0, 0.5f, true},
                 {-0.999f, -5, -1, false}, {-1, 0.3f, -1, true}};
    for (const auto& c : cases) {
        SmoothSuiteRenderer suite(nullptr, "suite_smooth");
        suite.setParam1(c.p1);
        suite.setParam2(c.p2);
        suite.setParam3(c.p3);
        EXPECT_EQ(suite.needRender(), c.active) << c.p1 << " " << c.p2 << " " << c.p3;
    }
}

TEST_F(SmoothSuiteRendererTest, StrengthChangesBelowTheThresholdAreIgnored) {
    SmoothSuiteRenderer suite(nullptr, "suite_smooth");
    EXPECT_TRUE(suite.setParam1(0.3f));
    EXPECT_FALSE(suite.setParam1(0.3f));
    EXPECT_FALSE(suite.setParam1(0.300001f));
    // The refused 0.300001 must not be stored, or a run of tiny steps could move the strength
    // without ever reporting a change.
    EXPECT_FLOAT_EQ(suite.param1(), 0.3f);
    EXPECT_TRUE(suite.setParam1(0.30002f));
    EXPECT_FLOAT_EQ(suite.param1(), 0.30002f);
    EXPECT_TRUE(suite.setParam2(-0.999f));
    EXPECT_FLOAT_EQ(suite.param2(), -0.999f);
    EXPECT_FALSE(suite.setParam3(0.000005f));
    // Ordered comparisons with NaN are false, so a setter that stores only when the difference
    // exceeds a limit keeps its old value, here the initial 0.
    EXPECT_FALSE(suite.setParam3(std::nanf("")));
    EXPECT_EQ(suite.param3(), 0.0f);
}

TEST_F(SmoothSuiteRendererTest, InitLoadsTheTableAndSetsTheReferenceSize) {
    lumora_test::FrameworkLogCapture log;
    SmoothSuiteRenderer suite(nullptr, "suite_smooth");
    // This size does not survive initialisation: the first draw reports 480 x 480. The size set
    // further down, after init, is kept, so callers must set theirs after init.
    suite.setSize(1280, 720);
    suite.setParam1(0.5f);
    suite.setParam2(0.4f);
    suite.setParam3(0.2f);
    ASSERT_TRUE(suite.init());
    ASSERT_EQ(log.count("SmoothSuiteRenderer::init()"), 1u);
    // Looking at the first captured line also requires that the constructor and the setters log
    // nothing before init does.
    EXPECT_EQ(log.lines()[0].line, 29);
    EXPECT_EQ(log.lines()[0].function, "nuvik::SmoothSuiteRenderer::init");
    EXPECT_TRUE(suite.hasColorTable());
    EXPECT_EQ(boundTable(suite).idx, suite.colorTable().idx);

    const std::vector<uint8_t> input = noisySkin(32, 32);
    renderThrough(suite, input, 32, 32);
    // The three strengths travel in one vector, in setter order, with the last component 0. The
    // uniforms are read after a draw, so the test sees the values that draw used.
    EXPECT_EQ(uniform(suite, "u_adjustParams"), (Vec4{0.5f, 0.4f, 0.2f, 0}));
    EXPECT_EQ(uniform(suite, "u_size"), (Vec4{480, 480, 0, 0}));
    suite.setSize(1920, 1080);
    renderThrough(suite, input, 32, 32);
    EXPECT_EQ(uniform(suite, "u_size"), (Vec4{1920, 1080, 0, 0}));

    suite.release();
    EXPECT_EQ(log.count("SmoothSuiteRenderer::release()"), 1u);
    EXPECT_EQ(log.lines().back().line, 22);
    EXPECT_FALSE(suite.hasColorTable());
    EXPECT_FALSE(bgfx::isValid(suite.colorTable()));
    // Release drops the parameters as well as the table, so a later init has to create them again.
    EXPECT_EQ(suite.parameterCount(), 0u);
    ASSERT_TRUE(suite.init());
    EXPECT_TRUE(suite.hasColorTable()) << "release then init loads the table again";
    suite.release();
}

TEST_F(SmoothSuiteRendererTest, MissingColorTableDropsSkinToneForGood) {
    // Has to come before init, since that is where the table is loaded.
    useEmptyResourceRoot();
    SmoothSuiteRenderer suite(nullptr, "suite_smooth");
    suite.setParam1(0.6f);
    suite.setParam2(0.5f);
    suite.setParam3(0.2f);
    ASSERT_TRUE(suite.init());
    EXPECT_FALSE(suite.hasColorTable());
    bgfx::TextureHandle fallback = BGFX_INVALID_HANDLE;
    nuvik::getDefaultTexture(nuvik::sharedDefaultTexture(), fallback);
    // Init still succeeds without the table and binds the shared default texture in its place, so
    // the sampler has a texture to read.
    EXPECT_EQ(boundTable(suite).idx, fallback.idx);

    renderThrough(suite, noisySkin(16, 16), 16, 16);
    // The stored strength itself is cleared, not just the uniform, so the skin tone stays off
    // until somebody sets it again.
    EXPECT_EQ(suite.param2(), 0.0f);
    EXPECT_EQ(uniform(suite, "u_adjustParams"), (Vec4{0.6f, 0, 0.2f, 0}));

    SmoothSuiteRenderer toneOnly(nullptr, "suite_smooth");
    toneOnly.setParam2(0.5f);
    ASSERT_TRUE(toneOnly.init());
    // Init leaves the strength alone and the draw clears it, so this pass still reports work until
    // it has been rendered once.
    EXPECT_TRUE(toneOnly.needRender());
    renderThrough(toneOnly, noisySkin(16, 16), 16, 16);
    EXPECT_FALSE(toneOnly.needRender()) << "the only strength was the skin tone";
}

// Drawn for real: smoothing takes the noise out of skin; a pass rendered with
// every strength at zero (the chain never links it so) changes no byte.
TEST_F(SmoothSuiteRendererTest, DrawsThePassOverTheFrame) {
    SmoothSuiteRenderer suite(nullptr, "suite_smooth");
    ASSERT_TRUE(suite.init());
    const std::vector<uint8_t> input = noisySkin(128, 128);
    EXPECT_EQ(renderThrough(suite, input, 128, 128), input);

    suite.setParam1(1.0f);
    const std::vector<uint8_t> output = renderThrough(suite, input, 128, 128);
    // Standard deviation of the second byte of each pixel: the root of the mean square less the
    // squared mean. For 160 and 180 that is sqrt(29000 - 28900) = 10. One channel is enough, as
    // noisySkin adds the same noise to all three.
    const auto spread = [](const std::vector<uint8_t>& pixels) {
        double sum = 0, squares = 0;
        for (size_t i = 1; i < pixels.size(); i += 4) {
            sum += pixels[i];
            squares += double(pixels[i]) * pixels[i];
        }
        const double n = pixels.size() / 4.0;
        return std::sqrt(squares / n - (sum / n) * (sum / n));
    };
    EXPECT_LT(spread(output), 0.5 * spread(input));
    suite.release();
}

}  // namespace
}  // namespace beauty_test
