// The smoothing suite's shader on EGL/llvmpipe: noise on skin goes, edges and
// non-skin stay, nothing changes at zero strength, the radius follows the
// reference size, and skin toning reads the table only where it should.
#include <cmath>
#include <cstdlib>

#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"

namespace beauty_test {
namespace {

constexpr uint8_t kSkin[3] = {222, 170, 146};  // R, G, B of light skin
constexpr uint8_t kHair[3] = {62, 42, 28};

// Adds deterministic noise of about +-amplitude levels in cells of cell x cell
// pixels, the same on the three channels as a sensor's luma noise is.
Image noisy(Image image, int amplitude, int cell = 1) {
    uint32_t state = 12345;
    std::vector<int> values(size_t(image.width / cell + 1) * (image.height / cell + 1));
    for (int& value : values) {
        state = state * 1664525u + 1013904223u;
        value = int(state >> 24) % (2 * amplitude + 1) - amplitude;
    }
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int n = values[size_t(y / cell) * (image.width / cell + 1) + x / cell];
            for (int c = 0; c < 3; ++c) {
                image.at(x, y)[c] = uint8_t(std::min(255, std::max(0, image.at(x, y)[c] + n)));
            }
        }
    }
    return image;
}

// Standard deviation of the green channel inside a centred square of side
// `side`, away from the borders.
double centreDeviation(const Image& image, int side) {
    double sum = 0, squares = 0;
    const int x0 = (image.width - side) / 2, y0 = (image.height - side) / 2;
    for (int y = y0; y < y0 + side; ++y) {
        for (int x = x0; x < x0 + side; ++x) {
            const double v = image.at(x, y)[1];
            sum += v;
            squares += v * v;
        }
    }
    const double n = double(side) * side;
    return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
}

int largestDifference(const Image& a, const Image& b) {
    int largest = 0;
    for (size_t i = 0; i < a.bgra.size(); ++i) {
        largest = std::max(largest, std::abs(int(a.bgra[i]) - int(b.bgra[i])));
    }
    return largest;
}

class SmoothSuiteShaderTest : public ShaderPassTest {
protected:
    Image runSuite(const Image& input, std::array<float, 4> strengths, bgfx::TextureHandle table,
                   std::array<float, 4> size = {480, 480, 0, 0}) {
        return runPass("vs_simple_smooth_suite", "fs_simple_smooth_suite", input,
                       {{"u_adjustParams", strengths}, {"u_size", size}}, {{"s_texColor1", 1, table}});
    }
    bgfx::TextureHandle skinTable() { return loadTable("FilterResource/facecolor/baixi_lf.png"); }
};

// Each packed variant draws exactly what the plain shader draws for the
// strengths it is chosen for: the renderer picks "_" plus 0 or 1 for
// smoothing, tone and sharpening, 1 where the strength is above 0, and where
// skin is judged "_f0" for a frame without faces (the variants of each
// number of faces: SuiteOnEveryFaceTest).
TEST_F(SmoothSuiteShaderTest, EachVariantDrawsWhatThePlainShaderDraws) {
    const bgfx::TextureHandle table = skinTable();
    const Image input = noisy(solidImage(48, 48, kSkin[0], kSkin[1], kSkin[2], 90), 12, 2);
    const Image pattern = Image{48, 32, fusion_test::patternPixels(48, 32, 5)};
    for (int combination = 0; combination < 8; ++combination) {
        const std::array<float, 4> strengths = {combination & 4 ? 0.8f : 0.0f, combination & 2 ? 0.6f : 0.0f,
                                                combination & 1 ? 0.7f : 0.0f, 0.0f};
        const std::string variant = std::string("fs_simple_smooth_suite_") + (combination & 4 ? "1" : "0") +
                                    (combination & 2 ? "1" : "0") + (combination & 1 ? "1" : "0") +
                                    (combination & 6 ? "_f0" : "");
        SCOPED_TRACE(variant);
        for (const Image* image : {&input, &pattern}) {
            const Image drawn = runPass("vs_simple_smooth_suite", variant.c_str(), *image,
                                        {{"u_adjustParams", strengths}, {"u_size", {480, 480, 0, 0}}},
                                        {{"s_texColor1", 1, table}});
            EXPECT_EQ(drawn.bgra, runSuite(*image, strengths, table).bgra);
            if (combination == 0) {
                EXPECT_EQ(drawn.bgra, image->bgra) << "nothing active: every byte stays";
            }
        }
    }
}

TEST_F(SmoothSuiteShaderTest, SkinNoiseFallsByHalfAndMonotonicallyWithStrength) {
    const Image input = noisy(solidImage(96, 96, kSkin[0], kSkin[1], kSkin[2]), 10);
    const bgfx::TextureHandle table = skinTable();
    const double before = centreDeviation(input, 64);
    double previous = before;
    for (const float strength : {0.25f, 0.5f, 0.75f, 1.0f}) {
        const double after = centreDeviation(runSuite(input, {strength, 0, 0, 0}, table), 64);
        EXPECT_LT(after, previous) << "strength " << strength;
        previous = after;
    }
    EXPECT_LE(previous, 0.5 * before);
}

TEST_F(SmoothSuiteShaderTest, StepEdgeKeepsItsGradient) {
    const bgfx::TextureHandle table = skinTable();
    const struct {
        const char* name;
        const uint8_t* left;
    } cases[] = {{"hair against skin", kHair}, {"shadowed skin against skin", nullptr}};
    const uint8_t shadow[3] = {150, 100, 80};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint8_t* left = c.left != nullptr ? c.left : shadow;
        Image input = solidImage(64, 32, kSkin[0], kSkin[1], kSkin[2]);
        for (int y = 0; y < input.height; ++y) {
            for (int x = 0; x < 32; ++x) {
                input.at(x, y)[0] = left[2];
                input.at(x, y)[1] = left[1];
                input.at(x, y)[2] = left[0];
            }
        }
        const Image output = runSuite(input, {1, 0, 0, 0}, table);
        const int before = int(input.at(32, 16)[1]) - int(input.at(31, 16)[1]);
        const int after = int(output.at(32, 16)[1]) - int(output.at(31, 16)[1]);
        EXPECT_GE(after, 0.8 * before);
        // No halo: the far sides keep their levels.
        EXPECT_NEAR(output.at(4, 16)[1], input.at(4, 16)[1], 2);
        EXPECT_NEAR(output.at(60, 16)[1], input.at(60, 16)[1], 2);
    }
}

// Saturated textures that are not skin (sky blue, foliage green, the red of a
// flag) pass the whole suite, toning included, within a few levels.
TEST_F(SmoothSuiteShaderTest, NonSkinTexturesStayAsTheyAre) {
    const bgfx::TextureHandle table = skinTable();
    const uint8_t colours[][3] = {{40, 70, 200}, {50, 160, 60}, {180, 30, 40}};
    for (const auto& colour : colours) {
        SCOPED_TRACE(testing::Message() << int(colour[0]) << "," << int(colour[1]) << "," << int(colour[2]));
        const Image input = noisy(solidImage(64, 64, colour[0], colour[1], colour[2]), 12);
        EXPECT_LE(largestDifference(runSuite(input, {1, 1, 0, 0}, table), input), 3);
    }
}

TEST_F(SmoothSuiteShaderTest, ZeroOrNegativeStrengthsLeaveEveryByte) {
    const bgfx::TextureHandle table = skinTable();
    const Image input = Image{64, 32, fusion_test::patternPixels(64, 32, 11)};
    const Image skin = noisy(solidImage(32, 32, kSkin[0], kSkin[1], kSkin[2], 77), 10);
    for (const auto& strengths : {std::array<float, 4>{0, 0, 0, 0}, std::array<float, 4>{-1, -0.5f, -2, 0}}) {
        EXPECT_EQ(runSuite(input, strengths, table).bgra, input.bgra);
        EXPECT_EQ(runSuite(skin, strengths, table).bgra, skin.bgra);
    }
}

TEST_F(SmoothSuiteShaderTest, StrengthsAboveOneAreClamped) {
    const bgfx::TextureHandle table = skinTable();
    const Image input = noisy(solidImage(48, 48, kSkin[0], kSkin[1], kSkin[2]), 10);
    EXPECT_EQ(runSuite(input, {4, 2, 3, 0}, table).bgra, runSuite(input, {1, 1, 1, 0}, table).bgra);
}

// The same scene at twice the size, against the same reference size, is
// smoothed alike: the radius grows with the frame. The noise comes in cells of
// the radius, so a ring that kept its size in pixels would mostly land in the
// centre's own cell and smooth far less.
TEST_F(SmoothSuiteShaderTest, LookDoesNotChangeWithFrameSize) {
    const bgfx::TextureHandle table = skinTable();
    const Image small = noisy(solidImage(96, 96, kSkin[0], kSkin[1], kSkin[2]), 10, 6);
    const Image large = noisy(solidImage(192, 192, kSkin[0], kSkin[1], kSkin[2]), 10, 12);
    const std::array<float, 4> reference = {96, 96, 0, 0};
    const double smallRatio =
        centreDeviation(runSuite(small, {1, 0, 0, 0}, table, reference), 64) / centreDeviation(small, 64);
    const double largeRatio =
        centreDeviation(runSuite(large, {1, 0, 0, 0}, table, reference), 128) / centreDeviation(large, 128);
    EXPECT_NEAR(largeRatio, smallRatio, 0.08);
    // A reference size of zero is read as one pixel: still a finite, smoothed result.
    const Image zeroSize = runSuite(small, {1, 0, 0, 0}, table, {0, 0, 0, 0});
    EXPECT_LT(centreDeviation(zeroSize, 64), centreDeviation(small, 64));
}

TEST_F(SmoothSuiteShaderTest, SkinToneBrightensSkinOnlyAndNeedsTheTable) {
    const Image skin = solidImage(32, 32, kSkin[0], kSkin[1], kSkin[2], 200);
    const Image hair = solidImage(32, 32, kHair[0], kHair[1], kHair[2]);
    const bgfx::TextureHandle table = skinTable();
    const Image toned = runSuite(skin, {0, 1, 0, 0}, table);
    EXPECT_GT(toned.at(16, 16)[1], skin.at(16, 16)[1] + 5) << "lighter";
    EXPECT_EQ(toned.at(16, 16)[3], 200) << "alpha passes through";
    EXPECT_LE(largestDifference(runSuite(hair, {0, 1, 0, 0}, table), hair), 2);

    // Without a table the pass gets the 1x1 default texture and no tone strength:
    // the result is the one with a table and no toning.
    std::vector<uint8_t> black(4, 0);
    const bgfx::TextureHandle fallback = bgfx::createTexture2D(1, 1, false, 1, bgfx::TextureFormat::BGRA8, 0,
                                                               bgfx::copy(black.data(), 4));
    const Image input = noisy(skin, 10);
    EXPECT_EQ(runSuite(input, {0.7f, 0, 0.3f, 0}, fallback).bgra, runSuite(input, {0.7f, 0, 0.3f, 0}, table).bgra);
    bgfx::destroy(fallback);
}

TEST_F(SmoothSuiteShaderTest, SharpeningLiftsDetailAndSmoothingKeepsItOffTheSkin) {
    const bgfx::TextureHandle table = skinTable();
    const Image grey = noisy(solidImage(64, 64, 128, 128, 128), 6);
    const Image skin = noisy(solidImage(64, 64, kSkin[0], kSkin[1], kSkin[2]), 6);
    EXPECT_GT(centreDeviation(runSuite(grey, {0, 0, 1, 0}, table), 32), 1.3 * centreDeviation(grey, 32));
    EXPECT_LT(centreDeviation(runSuite(skin, {1, 0, 1, 0}, table), 32), centreDeviation(skin, 32));
}

}  // namespace
}  // namespace beauty_test
