// The lookup table pass: when it has work, loading a table once per name, a
// missing table after a good one, empty names, release and reload, what
// reaches the shader, and the table drawn for real.
#include "nuvik/beauty/src/lut/LookupLutRenderer.h"


#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/fusion_engine/src/renderer/Texture2DParameter.h"
#include "nuvik/fusion_engine/src/renderer/Vec4Parameter.h"
#include "tests/nuvik/beauty/BeautyRenderTest.h"
#include "tests/support/FrameworkLogCapture.h"
#include "tests/support/EngineFixture.h"

namespace beauty_test {
namespace {

using nuvik::LookupLutRenderer;

constexpr const char* kWarm = "FilterResource/lut/warm.png";
constexpr const char* kMissing = "FilterResource/lut/missing.png";

class LookupLutRendererTest : public BeautyRenderTest {
protected:
    // The returned pointer doubles as an identity check: tests compare it between calls to see
    // whether the pass bound a new parameter, and expect null after release().
    const fusion::Texture2DParameter* binding(const LookupLutRenderer& lut) {
        return parameterOf<fusion::Texture2DParameter>(lut, "s_texColor1");
    }
    bgfx::TextureHandle defaultTexture() {
        // Starts out invalid, so a lookup that left it untouched would show up as a mismatch when
        // the missing-table test compares indices.
        bgfx::TextureHandle out = BGFX_INVALID_HANDLE;
        nuvik::getDefaultTexture(nuvik::sharedDefaultTexture(), out);
        return out;
    }
};

TEST_F(LookupLutRendererTest, WorkNeedsATableAndAStrengthAboveOneHundredThousandth) {
    LookupLutRenderer lut(nullptr, "lookupLut");
    lut.setIntensity(0.8f);
    // The strength is already 0.8 here, so only the absent table can keep the pass idle.
    EXPECT_FALSE(lut.needRender()) << "no table";
    lut.setLutImage(kWarm);
    ASSERT_TRUE(lut.hasLut());
    // The first two rows pin the limit from both sides: 0.00001 itself is still idle and 0.0000101
    // is active, so the comparison is strict. Values outside 0..1 are not clamped: -0.5 reads back
    // as -0.5 and is idle, 3.0 reads back as 3.0 and is active.
    const struct {
        float intensity;
        bool active;
    } cases[] = {{0.00001f, false}, {0.0000101f, true}, {0.0f, false}, {-0.5f, false}, {3.0f, true}};
    for (const auto& c : cases) {
        lut.setIntensity(c.intensity);
        EXPECT_FLOAT_EQ(lut.intensity(), c.intensity) << "stored as given";
        EXPECT_EQ(lut.needRender(), c.active) << c.intensity;
    }
}

TEST_F(LookupLutRendererTest, LoadsOncePerNameAndKeepsTheTableOnAnEmptyName) {
    LookupLutRenderer lut(nullptr, "lookupLut");
    lut.setLutImage(kWarm);
    const bgfx::TextureHandle table = lut.lutTexture();
    ASSERT_TRUE(bgfx::isValid(table));
    const fusion::Texture2DParameter* bound = binding(lut);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->texture().handle.idx, table.idx);
    EXPECT_EQ(bound->stage(), 1u);
    // The empty name sits between two equal names on purpose. If it cleared the remembered path,
    // the next round would load the warm table again and the handle or the bound parameter could
    // change.
    for (int frame = 0; frame < 3; ++frame) {
        lut.setLutImage(kWarm);
        lut.setLutImage("");
    }
    EXPECT_EQ(lut.lutTexture().idx, table.idx);
    EXPECT_EQ(binding(lut), bound) << "not bound anew";
    EXPECT_EQ(lut.lutPath(), kWarm);
    EXPECT_TRUE(lut.hasLut());
}

TEST_F(LookupLutRendererTest, MissingTableAfterAGoodOneLeavesTheDefaultTexture) {
    LookupLutRenderer lut(nullptr, "lookupLut");
    lut.setIntensity(0.5f);
    lut.setLutImage(kWarm);
    ASSERT_TRUE(lut.needRender());
    // A good table comes first so that there is a handle and a binding that could go stale. The
    // strength stays at 0.5, so needRender() turns false through the lost table alone.
    lut.setLutImage(kMissing);
    EXPECT_FALSE(lut.hasLut());
    EXPECT_FALSE(bgfx::isValid(lut.lutTexture()));
    EXPECT_FALSE(lut.needRender());
    const fusion::Texture2DParameter* bound = binding(lut);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->texture().handle.idx, defaultTexture().idx);
    lut.setLutImage(kMissing);
    EXPECT_EQ(binding(lut), bound) << "the same missing name is not retried";
    // The name is kept although its load failed; that is what lets the second call recognise it as
    // a repeat.
    EXPECT_EQ(lut.lutPath(), kMissing);
}

TEST_F(LookupLutRendererTest, WithoutATableTheShaderGetsNoStrength) {
    // Declared before the pass, so it captures from construction on and is destroyed after it.
    lumora_test::FrameworkLogCapture log;
    LookupLutRenderer lut(nullptr, "lookupLut");
    lut.setIntensity(0.8f);
    ASSERT_TRUE(lut.init());
    EXPECT_EQ(log.count("LookupLutRenderer::init()"), 1u);
    // Looks at the last captured entry, so a further message logged during init() from another
    // line would fail here too.
    EXPECT_EQ(log.lines().back().line, 25);
    const std::vector<uint8_t> pixels = fusion_test::patternPixels(8, 4, 2);
    renderThrough(lut, pixels, 8, 4);
    // The 0.8 set above reads back as 0 after the draw: the stored strength itself is dropped, not
    // just the uniform. Code that sets a table later has to set the strength again.
    EXPECT_EQ(lut.intensity(), 0.0f);
    const auto* uniform = parameterOf<fusion::Vec4Parameter>(lut, "u_lutParams");
    ASSERT_NE(uniform, nullptr);
    EXPECT_EQ(uniform->values(), (std::array<float, 4>{0, 0, 0, 0}));
    lut.release();
}

TEST_F(LookupLutRendererTest, ReleaseForgetsTheTableSoTheSameNameLoadsAgain) {
    lumora_test::FrameworkLogCapture log;
    LookupLutRenderer lut(nullptr, "lookupLut");
    lut.setLutImage(kWarm);
    ASSERT_TRUE(lut.init());
    lut.release();
    EXPECT_EQ(log.count("LookupLutRenderer::release()"), 1u);
    EXPECT_EQ(log.lines().back().line, 18);
    EXPECT_EQ(lut.lutPath(), "");
    EXPECT_FALSE(lut.hasLut());
    EXPECT_FALSE(bgfx::isValid(lut.lutTexture()));
    EXPECT_EQ(binding(lut), nullptr);
    // This call only loads because release() emptied the path; with the old name still remembered
    // it would count as a repeat and leave the pass without a table.
    lut.setLutImage(kWarm);
    EXPECT_TRUE(lut.hasLut());
    EXPECT_NE(binding(lut), nullptr);
}

// Drawn for real, with the table named by an absolute path: the identity
// table leaves every colour within one level and alpha as it was.
TEST_F(LookupLutRendererTest, IdentityTableByAbsolutePathKeepsTheFrame) {
    LookupLutRenderer lut(nullptr, "lookupLut");
    lut.setLutImage(lumora_test::resourceDir() + "/FilterResource/lut/identity.png");
    ASSERT_TRUE(lut.hasLut());
    lut.setIntensity(1.0f);
    ASSERT_TRUE(lut.init());
    const std::vector<uint8_t> pixels = fusion_test::patternPixels(32, 16, 9);
    const std::vector<uint8_t> out = renderThrough(lut, pixels, 32, 16);
    // Stops the test on a size mismatch, since the loop below indexes both buffers with one
    // counter.
    ASSERT_EQ(out.size(), pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Every fourth byte is alpha and must match exactly, while colour bytes may be one level
        // off: bytes 4 to 6 get a tolerance of 1, byte 7 gets 0.
        EXPECT_NEAR(out[i], pixels[i], i % 4 == 3 ? 0 : 1) << "byte " << i;
    }
    lut.release();
}

}  // namespace
}  // namespace beauty_test
