// The slider side of the face reshaping without the GPU: how host values are
// stored, when the member has work, and the two tables of the "adjust" pass.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "nuvik/beauty/src/face/FaceAdjustMeshRenderer.h"
#include "nuvik/beauty/src/face/ReshapeSlots.h"
#include "tests/nuvik/beauty/face/ReshapeFaces.h"

namespace nuvik {
namespace {

using Renderer = FaceAdjustMeshRenderer;

// Clamping comes before scaling: type 4 at 2.0 is cut to 1 and then halved to 0.5, where scaling
// first would leave 1.0. Types 1 and 301 stop at 0 from below, while 2, 204 and 302 keep their
// sign. Type 999 has no scale of its own here and is still stored, cut to 1.
TEST(ReshapeTablesTest, SlidersAreClampedAndScaledByType) {
    const struct {
        int type;
        float value, stored;
    } cases[] = {
        {1, 0.8f, 0.4f},    {1, -0.5f, 0.0f},   {4, 2.0f, 0.5f},     {204, -2.0f, -0.35f}, {204, 0.2f, 0.07f},
        {2, -2.0f, -1.0f},  {301, -0.5f, 0.0f}, {302, -0.5f, -0.5f}, {403, 0.25f, 0.25f},  {999, 3.0f, 1.0f},
    };
    Renderer renderer(nullptr, "faceAdjustMesh");
    for (const auto& c : cases) {
        renderer.setReshapeParam(c.type, c.value);
        // at() throws for a missing key, so a value that was never stored fails here instead of
        // reading as 0.
        EXPECT_FLOAT_EQ(renderer.reshapeParams().at(c.type), c.stored) << c.type << " " << c.value;
    }
}

// The map shader reads each slider at its slot and divides by its scale (the
// contract both include): a host value of +-1 must reach the shader as +-1.
TEST(ReshapeTablesTest, EachSliderReachesItsSlotAtTheScaleTheShaderUndoes) {
    using namespace reshape_slots;
    // lowerScale applies to negative host values, and 0 there means that a negative value must
    // leave the slot at 0. For example, slider 1 at host value 1 is stored as 0.5 and becomes
    // 0.069 in the table, so dividing by its scale must give 1 again.
    const struct {
        int type, slot;
        float scale, lowerScale;
    } sliders[] = {
        {1, kSlotSlim, kScaleSlim, 0},
        {4, kSlotVJaw, kScaleVJaw, 0},
        {2, kSlotChin, kScaleChin, kScaleChin},
        {3, kSlotForehead, kScaleForehead, kScaleForeheadLower},
        {204, kSlotEyeSize, kScaleEyeSize, kScaleEyeSize},
        {205, kSlotEyeDistance, kScaleEyeDistance, kScaleEyeDistance},
        {301, kSlotNoseWidth, kScaleNoseWidth, 0},
        {302, kSlotNoseLength, kScaleNoseLength, kScaleNoseLength},
        {305, kSlotNoseTip, kScaleNoseTip, kScaleNoseTip},
        {401, kSlotMouthSize, kScaleMouthSize, kScaleMouthSize},
        {403, kSlotMouthHeight, kScaleMouthHeight, kScaleMouthHeight},
    };
    for (const auto& s : sliders) {
        for (float v : {1.0f, -1.0f}) {
            SCOPED_TRACE(testing::Message() << s.type << " at " << v);
            // A new renderer for each value keeps earlier sliders out of the table; the check that
            // the other slots are 0 depends on it.
            Renderer renderer(nullptr, "faceAdjustMesh");
            renderer.setReshapeParam(s.type, v);
            float table[Renderer::kReshapeEntries];
            Renderer::buildReshapeTable(table, renderer.reshapeParams());
            const float scale = v > 0 ? s.scale : s.lowerScale;
            EXPECT_NEAR(scale == 0 ? table[s.slot] : table[s.slot] / scale, scale == 0 ? 0.0f : v, 1e-5f);
            for (int i = 0; i < Renderer::kReshapeEntries; ++i) {
                if (i != s.slot) {
                    EXPECT_EQ(table[i], 0.0f) << "slot " << i;
                }
            }
        }
    }
}

TEST(ReshapeTablesTest, NeedRenderFollowsTheStrongestValue) {
    Renderer renderer(nullptr, "faceAdjustMesh");
    // Even after scaling, these values and the item add up to more than the 0.02 that counts as
    // work below, so a sum in place of the maximum would fail.
    for (int type : {1, 2, 3, 4, 204, 205, 301, 302, 305, 401, 403}) {
        renderer.setReshapeParam(type, 0.005f);
    }
    renderer.setItemStrength(1, 0.005f);
    EXPECT_FALSE(renderer.needRender());
    renderer.setItemStrength(3, 1.0f);  // no such item
    EXPECT_FALSE(renderer.needRender());
    renderer.setItemStrength(0, 1.7f);
    EXPECT_FLOAT_EQ(renderer.itemStrengths()[0], 1.0f);
    EXPECT_TRUE(renderer.needRender());
    // The item has to go back to 0 first, or it would keep needRender true and hide the result of
    // the slider.
    renderer.setItemStrength(0, 0.0f);
    renderer.setReshapeParam(2, -0.02f);
    EXPECT_TRUE(renderer.needRender()) << "a negative slider counts by its magnitude";
}

// The values go straight into the builder, past the clamping of setReshapeParam, so they are
// stored values, not host values. The factor can differ by sign: type 3 gives 0.4 * 3 = 1.2 but
// -0.4 * 2 = -0.8, and type 402 also flips the sign.
TEST(ReshapeTablesTest, ReshapeTableScalesEachTypeByItsRow) {
    const struct {
        int type;
        float value;
        int entry;
        float expected;
    } cases[] = {
        {1, 0.5f, 19, 0.069f}, {1, -0.5f, 19, -0.06f}, {3, 0.4f, 21, 1.2f},    {3, -0.4f, 21, -0.8f},
        {2, 0.4f, 15, 0.4f},   {204, 0.2f, 4, 0.32f},  {401, 1.0f, 10, -0.3f}, {403, 1.0f, 12, -0.8f},
        {402, 1.0f, 11, -0.304f}, {404, 1.0f, 13, -1.4f}, {402, -1.0f, 11, 0.38f},
    };
    // Left uninitialized and reused for each case: the builder itself must zero the entries that
    // have no slider.
    float out[Renderer::kReshapeEntries];
    Renderer::buildReshapeTable(out, {});
    for (float v : out) {
        EXPECT_EQ(v, 0.0f);
    }
    for (const auto& c : cases) {
        Renderer::buildReshapeTable(out, {{c.type, c.value}});
        EXPECT_NEAR(out[c.entry], c.expected, 1e-6f) << c.type << " " << c.value;
        for (int i = 0; i < Renderer::kReshapeEntries; ++i) {
            if (i != c.entry) {
                EXPECT_EQ(out[i], 0.0f) << "entry " << i;
            }
        }
    }
}

TEST(ReshapeTablesTest, PositionTableMeasuresTheFace) {
    const auto face = reshape_test::faceHistory(reshape_test::photoFace(), 512, 512);
    const detector::PointPair* p = face->getLandmarks(detector::SHAPE_95);
    const auto d = [&](int a, int b) { return std::hypot(p[a][0] - p[b][0], p[a][1] - p[b][1]); };
    const struct {
        float yaw;
    } turns[] = {{0.0f}, {90.0f}, {-20.0f}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.yaw);
        // The marker -7 stays only in entries 12 to 15, where any write by the builder would show.
        std::vector<float> out(Renderer::kPositionEntries, -7.0f);
        for (int i = 0; i < Renderer::kPositionEntries; ++i) {
            if (i < 12 || i > 15) out[i] = 0.0f;
        }
        float angles[3];
        // Unequal width and height reveal the divisor: distances are divided by 512, the y
        // coordinate in entry 3 by 256.
        Renderer::buildPositionTable(p, {512, 256}, out.data(), 10.0f, turn.yaw, angles);
        EXPECT_NEAR(out[0], d(39, 35) / 512, 1e-6);
        EXPECT_NEAR(out[3], p[43][1] / 256, 1e-6);
        EXPECT_NEAR(out[52], d(0, 18) / 512, 1e-6);
        for (int i = 12; i <= 15; ++i) EXPECT_EQ(out[i], -7.0f) << "entries 12 to 15 are not written";
        EXPECT_NEAR(angles[0], 10.0 * M_PI / 180, 1e-6);
        EXPECT_NEAR(angles[2], std::atan2(p[53][1] - p[43][1], p[53][0] - p[43][0]), 1e-6);
        // The yaw-corrected point: the mean of A and B at yaw 0, B plus half
        // of A - B over cos(t) with t at its bound beyond it.
        const float vx = ((p[0][0] + p[18][0]) / 2 - (p[15][0] + p[3][0]) / 2) * 1.5f;
        const float ax = p[0][0] + vx, bx = p[18][0] + vx;
        // Both branches are one formula, since cos(0) = 1 gives the mean. At 90 degrees the bound
        // of about 47.9 degrees gives B + 0.745 * (A - B); without it the cosine would be nearly 0
        // and the quotient huge.
        const float expected = turn.yaw == 0.0f ? (ax + bx) / 2
                               : turn.yaw > 0   ? bx + (ax - bx) / (2 * std::cos(0.8353981f))
                                                : 0.0f;
        if (turn.yaw >= 0.0f) {
            EXPECT_NEAR(out[70] * 512, expected, 1e-3);
        }
        // Without yaw, entry 68 needs no correction and equals the plain distance between points 0
        // and 18.
        if (turn.yaw == 0.0f) {
            EXPECT_FLOAT_EQ(out[68], out[52]);
        }
    }
}

}  // namespace
}  // namespace nuvik
