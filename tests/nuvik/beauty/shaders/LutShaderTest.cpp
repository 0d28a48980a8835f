// The colour lookup table pass on EGL/llvmpipe: identity within one level,
// the strength blend and its clamp, no seams between tiles, alpha untouched,
// and every shipped table in the layout the shader reads.
#include <cmath>
#include <cstdlib>

#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"

namespace beauty_test {
namespace {

// Sets up the lookup pass for each test. Textures from loadTable and makeTable stay registered
// with the base fixture, which destroys them in TearDown, so the tests here never destroy a table
// themselves.
class LutShaderTest : public ShaderPassTest {
protected:
    // The strength travels in the first component of u_lutParams, the other three stay zero. The
    // table goes to stage 1 because runPass binds the frame itself to stage 0.
    Image runLut(const Image& input, bgfx::TextureHandle table, float strength) {
        return runPass("vs_simple_lut", "fs_simple_lut", input, {{"u_lutParams", {strength, 0, 0, 0}}},
                       {{"s_texColor1", 1, table}});
    }
};

Image patternImage(uint16_t width, uint16_t height, uint32_t seed) {
    return Image{width, height, fusion_test::patternPixels(width, height, seed)};
}

// The loop runs over a's bytes, so b must hold at least as many. Alpha counts like the colour
// channels.
int largestDifference(const Image& a, const Image& b) {
    int largest = 0;
    for (size_t i = 0; i < a.bgra.size(); ++i) {
        largest = std::max(largest, std::abs(int(a.bgra[i]) - int(b.bgra[i])));
    }
    return largest;
}

TEST_F(LutShaderTest, IdentityTableKeepsEveryColourWithinOneLevel) {
    const bgfx::TextureHandle identity = loadTable("FilterResource/lut/identity.png");
    const Image input = patternImage(64, 32, 7);
    // One level is left for rounding, as the table holds only 64 steps per channel and values
    // between them are interpolated.
    EXPECT_LE(largestDifference(runLut(input, identity, 1.0f), input), 1);
}

TEST_F(LutShaderTest, StrengthBlendsFromTheFrameToTheTableAndIsClamped) {
    const bgfx::TextureHandle invert =
        makeTable([](float r, float g, float b) { return std::array<float, 3>{1 - r, 1 - g, 1 - b}; });
    const Image input = patternImage(32, 16, 3);
    Image inverted = input;
    for (size_t i = 0; i < inverted.bgra.size(); ++i) {
        // Byte 3 of each pixel is alpha, which the table must not invert.
        if (i % 4 != 3) {
            inverted.bgra[i] = uint8_t(255 - input.bgra[i]);
        }
    }
    // Halfway between v and 255 - v is 127.5 whatever v is, so at strength 0.5 the whole pattern
    // collapses to one grey, 127 or 128 after rounding.
    const Image grey = solidImage(32, 16, 128, 128, 128);
    // Strength -1 must give the same as 0 and strength 3 the same as 1. Tolerance 0 at the low end
    // demands the exact input bytes.
    const struct {
        float strength;
        const Image& expected;
        int tolerance;
    } cases[] = {{0.0f, input, 0}, {-1.0f, input, 0}, {0.5f, grey, 1}, {1.0f, inverted, 1}, {3.0f, inverted, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strength);
        Image output = runLut(input, invert, c.strength);
        for (size_t i = 3; i < output.bgra.size(); i += 4) {
            EXPECT_EQ(output.bgra[i], input.bgra[i]) << "alpha passes through";
            // Once checked, alpha is overwritten with the expected one: grey is opaque while the
            // pattern's alpha may differ, and only colour should count in the comparison below.
            output.bgra[i] = c.expected.bgra[i];
        }
        EXPECT_LE(largestDifference(output, c.expected), c.tolerance);
    }
}

// A ramp through every blue level (and across red and green) through a table
// that bends all three channels: the result follows the curve with no jump
// where the lookup moves from one tile to the next.
TEST_F(LutShaderTest, SmoothRampShowsNoTileSeams) {
    // Smoothstep: 0, 0.5 and 1 map to themselves, and the slope peaks at 1.5 in the middle.
    const auto curve = [](float v) { return v * v * (3 - 2 * v); };
    // The channels also rotate (red from blue, green from red, blue from green), so a lookup that
    // mixes up its axes fails too.
    const bgfx::TextureHandle table = makeTable([&](float r, float g, float b) {
        return std::array<float, 3>{curve(b), curve(r), curve(g)};
    });
    Image ramp = solidImage(256, 4, 0, 0, 0);
    for (int y = 0; y < ramp.height; ++y) {
        for (int x = 0; x < ramp.width; ++x) {
            uint8_t* p = ramp.at(x, y);
            p[0] = uint8_t(x);                // blue: every level
            p[1] = uint8_t(255 - x);          // green
            // Runs from 32 to 223, so it never leaves the byte range.
            p[2] = uint8_t((x * 3 / 4) + 32); // red
        }
    }
    const Image output = runLut(ramp, table, 1.0f);
    for (int x = 0; x < ramp.width; ++x) {
        const uint8_t* in = ramp.at(x, 2);
        const uint8_t* out = output.at(x, 2);
        // In B,G,R order like the output bytes: blue comes from input green, green from input red,
        // red from input blue.
        const float expected[3] = {curve(in[1] / 255.0f), curve(in[2] / 255.0f), curve(in[0] / 255.0f)};
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(out[c], expected[c] * 255.0f, 2.5f) << "x " << x << " channel " << c;
        }
        if (x > 0) {
            for (int c = 0; c < 3; ++c) {
                // One input level moves the curve by at most 1.5 levels, and rounding adds up to
                // one more. Neighbouring blue tiles lie 255 / 63, about 4 levels, apart, so a
                // lookup without blending between tiles would jump by about 6 in mid-curve.
                EXPECT_LE(std::abs(int(out[c]) - int(output.at(x - 1, 2)[c])), 3) << "x " << x << " channel " << c;
            }
        }
    }
}

TEST_F(LutShaderTest, ShippedTablesHaveTheirLooks) {
    const Image skin = solidImage(8, 8, 215, 170, 145);
    const Image grey = solidImage(8, 8, 120, 120, 120);
    const Image orange = solidImage(8, 8, 230, 120, 60);
    // The inputs are flat, so the first pixel stands for the whole image.
    const auto red = [](const Image& image) { return int(image.bgra[2]); };
    const auto green = [](const Image& image) { return int(image.bgra[1]); };
    const auto blue = [](const Image& image) { return int(image.bgra[0]); };
    const auto table = [&](const char* name) { return loadTable(std::string("FilterResource/") + name); };

    const Image warm = runLut(grey, table("lut/warm.png"), 1.0f);
    EXPECT_GT(red(warm), red(grey));
    EXPECT_LT(blue(warm), blue(grey));
    const Image cool = runLut(grey, table("lut/cool.png"), 1.0f);
    EXPECT_LT(red(cool), red(grey));
    EXPECT_GT(blue(cool), blue(grey));
    const Image fade = runLut(solidImage(8, 8, 0, 0, 0), table("lut/fade.png"), 1.0f);
    EXPECT_GT(green(fade), 10) << "blacks are lifted";
    const Image mono = runLut(orange, table("lut/mono.png"), 1.0f);
    EXPECT_LE(std::abs(red(mono) - blue(mono)), 1);
    const Image vivid = runLut(orange, table("lut/vivid.png"), 1.0f);
    // The input gap between red and blue is 230 - 60 = 170; the table has to widen it.
    EXPECT_GT(red(vivid) - blue(vivid), red(orange) - blue(orange));

    // The skin tone of the smoothing suite: lighter, a little less yellow
    // (blue gains most), and rosy (green gains least).
    const Image fair = runLut(skin, table("facecolor/baixi_lf.png"), 1.0f);
    EXPECT_GT(green(fair), green(skin) + 5);
    EXPECT_GT(blue(fair) - blue(skin), green(fair) - green(skin));
    EXPECT_GT(red(fair) - red(skin), 0);
}

}  // namespace
}  // namespace beauty_test
