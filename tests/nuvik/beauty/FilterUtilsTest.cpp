// Filter utilities: the shared default texture, created once per cache and
// really 1x1 zero bytes, and the landmark geometry on its reference cases.
#include "nuvik/beauty/src/FilterUtils.h"

#include <gtest/gtest.h>

#include "tests/nuvik/fusion_engine/RenderTestSupport.h"

namespace nuvik {
namespace {

TEST(FilterUtilsTest, PointDistance) {
    // Both overloads are checked, the one taking points and the one taking four floats. The last
    // case spans 4 across and 3 down, so its negative start must still give 5.
    EXPECT_FLOAT_EQ(pointDistance({0, 0}, {3, 4}), 5.0f);
    EXPECT_FLOAT_EQ(pointDistance(1, 1, 1, 1), 0.0f);
    EXPECT_FLOAT_EQ(pointDistance(-2, 0, 2, 3), 5.0f);
}

TEST(FilterUtilsTest, AspectNormalizedKeepsTheAspectRatio) {
    const struct {
        // Both axes are scaled by the width: x runs from -1 to 1 and y only to 720 / 1280 = 0.5625
        // either way. The point {320, 0} gives x = 320 / 1280 * 2 - 1 = -0.5.
        FilterPoint p, expected;
    } cases[] = {{{0, 0}, {-1, -0.5625f}}, {{640, 360}, {0, 0}}, {{1280, 720}, {1, 0.5625f}}, {{320, 0}, {-0.5f, -0.5625f}}};
    for (const auto& c : cases) {
        const FilterPoint out = toAspectNormalized(c.p, {1280, 720});
        EXPECT_FLOAT_EQ(out.x, c.expected.x) << c.p.x << "," << c.p.y;
        EXPECT_FLOAT_EQ(out.y, c.expected.y) << c.p.x << "," << c.p.y;
    }
}

TEST(FilterUtilsTest, PointLineDistance) {
    const struct {
        FilterPoint p, a, b;
        float expected;
    } cases[] = {
        {{0, 1}, {0, 0}, {2, 0}, 1.0f},          // over the line
        {{1, 0}, {0, 0}, {2, 0}, 0.0f},          // on it
        {{5, 0}, {0, 0}, {2, 0}, 0.0f},          // collinear, outside the segment
        {{3, 4}, {0, 0}, {0, 10}, 3.0f},         // a vertical line
        {{1, 1}, {2, 2}, {2, 2}, 0.0f},          // a zero-length side
        {{0.001f, 0.001f}, {0, 0}, {0.002f, 0}, 0.0f},  // too small a triangle
    };
    for (const auto& c : cases) {
        // The tolerance is a tenth of the real height, 0.001, of the tiny triangle in the last
        // case, so a result that was not flattened to 0 would still fail.
        EXPECT_NEAR(pointLineDistance(c.p, c.a, c.b), c.expected, 1e-4f) << c.p.x << "," << c.p.y;
    }
}

TEST(FilterUtilsTest, LineYAt) {
    // The slope is 4 / 2 = 2, so x = 5 gives 10. That x lies beyond both points: the line is
    // extended, not cut at its ends.
    EXPECT_FLOAT_EQ(lineYAt(5, {0, 0}, {2, 4}), 10.0f);
    EXPECT_FLOAT_EQ(lineYAt(5, {1, 0}, {1, 4}), 5.0f) << "a vertical line answers x";
    EXPECT_FLOAT_EQ(lineYAt(-1, {0, 3}, {2, 3}), 3.0f);
}

class DefaultTextureTest : public fusion_test::GlRenderTest {};

TEST_F(DefaultTextureTest, OneCacheMakesOneTextureOfFourZeroBytes) {
    bgfx::TextureHandle cache = BGFX_INVALID_HANDLE;
    bgfx::TextureHandle first = BGFX_INVALID_HANDLE;
    bgfx::TextureHandle second = BGFX_INVALID_HANDLE;
    // The first call finds an invalid cache and has to create the texture; the second has to hand
    // out the same one.
    getDefaultTexture(cache, first);
    getDefaultTexture(cache, second);
    ASSERT_TRUE(bgfx::isValid(first));
    EXPECT_EQ(first.idx, second.idx);
    EXPECT_EQ(cache.idx, first.idx);

    fusion::FrameBuffer texture(1, 1, fusion::TextureOptions{}, first, true);
    EXPECT_EQ(fusion_test::readPixels(texture), std::vector<uint8_t>(4, 0));
    // All three handles carry the same index, so one destroy releases the texture for each of
    // them.
    bgfx::destroy(first);
}

TEST(DefaultTextureWithoutLayerTest, FailedCreationLeavesBothInvalid) {
    bgfx::TextureHandle cache = BGFX_INVALID_HANDLE;
    // The output starts with an index that counts as valid, so the last check passes only if the
    // failed call overwrites it.
    bgfx::TextureHandle out = {7};
    getDefaultTexture(cache, out);
    EXPECT_FALSE(bgfx::isValid(cache));
    EXPECT_FALSE(bgfx::isValid(out));
}

}  // namespace
}  // namespace nuvik
