#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/detector/src/LandmarkIndex.h"
#include "tests/support/HostFaces.h"

namespace detector {
namespace {

// Host point i at (i, 2i) with visibility i / 100: every formula then gives a
// value that is easy to work out by hand.
TrackedFaceRecord linearFace() {
    TrackedFaceRecord face{};
    for (int i = 0; i < host::COUNT; ++i) {
        face.points[i][0] = static_cast<float>(i);
        face.points[i][1] = static_cast<float>(2 * i);
        face.visibilities[i] = static_cast<float>(i) / 100.0f;
    }
    return face;
}

TEST(Landmarks95, PointsWorkedByHand) {
    const auto shape = buildFaceShape(linearFace(), 1, 3.0f);
    const FaceShapePoint* set = shape->find(SHAPE_95);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->count, 95);
    struct Case { int index; float x, y; const char* what; };
    const Case cases[] = {
        {0, 67.5f, 135.0f, "mid(H67, H68)"},
        {1, 69.0f, 138.0f, "H69"},
        {18, 86.5f, 173.0f, "mid(H86, H87)"},
        {19, 0.0f, 0.0f, "H0"},
        {35, 16.0f, 32.1f, "H16 lowered by (39.x - 35.x) / 40"},
        {40, 20.96f, 41.92f, "38 + 0.98 (40 - 38)"},
        {41, 21.8f, 43.6f, "37 + 0.95 (41 - 37)"},
        {42, 22.4f, 44.8f, "36 + 0.9 (42 - 36)"},
        {43, 19.5f, 39.0f, "mean of H16..H23"},
        {44, 20.0f, 40.0f, "mid(H18, H22)"},
        {45, 24.0f, 47.9f, "H24 lowered by (45.x - 49.x) / 40"},
        {46, 25.0f, 50.0f, "H25"},
        {50, 28.96f, 57.92f, "48 + 0.98 (50 - 48)"},
        {51, 29.8f, 59.6f, "47 + 0.95 (51 - 47)"},
        {52, 30.4f, 60.8f, "46 + 0.9 (52 - 46)"},
        {53, 27.5f, 55.0f, "mean of H24..H31"},
        {54, 28.0f, 56.0f, "mid(H26, H30)"},
        {55, 26.5f, 53.0f, "mid(H20, H33)"},
        {56, 35.15f, 70.3f, "0.45 H35 + 0.1 H32 + 0.45 H36"},
        {61, 41.0f, 82.0f, "H41"},
        {62, 41.45f, 82.9f, "0.45 H43 + 0.1 H32 + 0.45 H42"},
        {63, 30.5f, 61.0f, "mid(H28, H33)"},
        {64, 32.0f, 64.0f, "H32"},
        {65, 45.0f, 90.0f, "H45"},
        {66, 51.0f, 102.0f, "H51"},
        {71, 50.0f, 100.0f, "H50"},
        {72, 60.5f, 121.0f, "mid(H60, H61)"},
        {73, 59.0f, 118.0f, "H59"},
        {74, 57.5f, 115.0f, "mid(H57, H58)"},
        {75, 56.0f, 112.0f, "H56"},
        {79, 52.0f, 104.0f, "H52"},
        {80, 62.5f, 125.0f, "mid(H62, H63)"},
        {81, 64.0f, 128.0f, "H64"},
        {82, 65.5f, 131.0f, "mid(H65, H66)"},
        {83, 28.5f, 57.0f, "55 + 0.5 (63 - 55)"},
        {84, 8.0f, 16.0f, "23 + 0.5 (31 - 23)"},
        {85, 46.5f, 93.0f, "59 + 0.5 (77 - 59)"},
        {86, -42.0f, -83.8f, "35 + (35 - 6)"},
        {87, -31.0f, -62.0f, "64 + 1.4 (64 - 9)"},
        {88, -32.0f, -64.2f, "45 + (45 - 12)"},
        {89, 18.0f, 36.0f, "83 + (83 - 59)"},
        {90, 37.5f, 75.0f, "mid(58, 57)"},
        {91, 40.5f, 81.0f, "mid(60, 61)"},
        {92, 178.0f / 3.0f, 356.0f / 3.0f, "(3 + 2 + 57) / 3"},
        {93, 208.0f / 3.0f, 416.0f / 3.0f, "(16 + 15 + 61) / 3"},
        {94, (64.0f + 59.0f) / 2.0f, 123.0f, "mid(81, 73)"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(set->points[c.index][0], c.x, 1e-4f) << c.index << " " << c.what;
        EXPECT_NEAR(set->points[c.index][1], c.y, 1e-4f) << c.index << " " << c.what;
    }
}

TEST(Landmarks95, VisibilitiesWorkedByHand) {
    const auto shape = buildFaceShape(linearFace(), 1, 3.0f);
    const float* v = shape->find(SHAPE_95)->visibilities;
    struct Case { int index; float expected; };
    const Case cases[] = {
        {0, 0.675f}, {17, 0.85f}, {18, 0.865f}, {43, 0.195f}, {44, 0.88f}, {53, 0.275f}, {54, 0.89f},
        {56, 0.3515f}, {62, 0.4145f}, {83, (0.305f + 0.265f) / 2}, {84, 0.08f}, {85, 0.465f}, {86, 1.0f},
        {87, 1.0f}, {88, 1.0f}, {89, 1.0f}, {92, (0.71f + 0.70f + 0.37f) / 3}, {93, (0.84f + 0.83f + 0.41f) / 3},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(v[c.index], c.expected, 1e-5f) << c.index;
    }
}

TEST(Landmarks95, EntriesFrom95OnAreZero) {
    const auto shape = buildFaceShape(lumora_test::astronautFace(), 1, 3.0f);
    const FaceShapePoint* set = shape->find(SHAPE_95);
    for (int i = lm95::COUNT; i < lm165::COUNT; ++i) {
        EXPECT_EQ(set->points[i][0], 0.0f) << i;
        EXPECT_EQ(set->points[i][1], 0.0f) << i;
        EXPECT_EQ(set->visibilities[i], 0.0f) << i;
    }
}

// Constant-factor blends run in f64 and are stored as f32; midpoints and means
// stay in f32. The sets feed shaders, so the rounding is part of the contract.
TEST(Landmarks95, PrecisionOfEachKindOfFormula) {
    const TrackedFaceRecord face = lumora_test::astronautFace();
    const auto shape = buildFaceShape(face, 1, 3.0f);
    const auto& p = shape->find(SHAPE_95)->points;
    const auto& h = face.points;
    // Upper lid 40 from host 21 toward lower lid 38 (host 19), in f64.
    const float lid = static_cast<float>(double(h[19][1]) + 0.98 * (double(h[21][1]) - double(h[19][1])));
    EXPECT_EQ(p[40][1], lid);
    // Contour end 0: mid of host 67 and 68 in f32.
    EXPECT_EQ(p[0][0], (h[67][0] + h[68][0]) * 0.5f);
    // Eye centre 43: the host ring summed in index order in f32.
    float sum = 0.0f;
    for (int i = 16; i <= 23; ++i) {
        sum += h[i][0];
    }
    EXPECT_EQ(p[43][0], sum / 8.0f);
    // Forehead top 87 = 64 + 1.4 (64 - 9), in f64 from the f32 points.
    EXPECT_EQ(p[87][1], static_cast<float>(double(p[64][1]) + 1.4 * (double(p[64][1]) - double(p[9][1]))));
    // Cheek 92: three points summed left to right in f32.
    EXPECT_EQ(p[92][0], (p[3][0] + p[2][0] + p[57][0]) / 3.0f);
}

// The real detector's face: every group lies where its meaning says.
TEST(Landmarks95, RealFaceGroupsLieWhereTheyBelong) {
    const auto shape = buildFaceShape(lumora_test::astronautFace(), 1, 3.0f);
    const auto& p = shape->find(SHAPE_95)->points;
    const auto x = [&](int i) { return p[i][0]; };
    const auto y = [&](int i) { return p[i][1]; };
    // Contour: the chin is its lowest point, the ends lie on either side.
    for (int i = lm::CONTOUR; i <= lm::CONTOUR_B_END; ++i) {
        EXPECT_LE(y(i), y(lm::CHIN)) << i;
    }
    EXPECT_LT(x(lm::CONTOUR), x(lm::NOSE_TIP));
    EXPECT_GT(x(lm::CONTOUR_B_END), x(lm::NOSE_TIP));
    // Eyes: side A on the image's left; rings around their centres, below the brows.
    for (int eye : {lm::EYE_A, lm::EYE_B}) {
        const float cx = x(eye + lm::EYE_CENTRE), cy = y(eye + lm::EYE_CENTRE);
        const float half = std::abs(x(eye + lm::EYE_INNER) - x(eye + lm::EYE_OUTER)) / 2 + 1;
        for (int k = 0; k < lm::EYE_RING_SIZE; ++k) {
            EXPECT_LT(std::abs(x(eye + k) - cx), half + 1) << eye + k;
            EXPECT_LT(std::abs(y(eye + k) - cy), half) << eye + k;
        }
        for (int k = lm::EYE_LOWER; k < lm::EYE_LOWER + 3; ++k) {
            EXPECT_GT(y(eye + k), y(eye + lm::EYE_UPPER + 2 - (k - lm::EYE_LOWER))) << "lower lid below upper";
        }
    }
    EXPECT_LT(x(lm::EYE_A_CENTRE), x(lm::EYE_B_CENTRE));
    EXPECT_LT(x(lm::EYE_A_OUTER), x(lm::EYE_A_INNER));
    EXPECT_GT(x(lm::EYE_B_OUTER), x(lm::EYE_B_INNER));
    float browBottom = 0;
    for (int i = lm::BROW_A; i < lm::EYE_A; ++i) {
        browBottom = std::max(browBottom, y(i));
    }
    EXPECT_LT(browBottom, y(lm::EYE_A_CENTRE));
    // Upper face: the forehead top is above the brows, the bridge centre between the eyes.
    for (int i = lm::BROW_A; i < lm::EYE_A; ++i) {
        EXPECT_LT(y(lm::FOREHEAD_TOP), y(i)) << i;
    }
    EXPECT_GT(x(lm::BRIDGE_CENTRE), x(lm::EYE_A_INNER));
    EXPECT_LT(x(lm::BRIDGE_CENTRE), x(lm::EYE_B_INNER));
    // Nose below the eyes, mouth below the nose, lips in their order.
    EXPECT_GT(y(lm::NOSE_TIP), y(lm::EYE_A_CENTRE));
    EXPECT_GT(y(lm::UPPER_LIP_OUTER_CENTRE), y(lm::NOSE_LOWER_CENTRE));
    EXPECT_LT(y(lm::UPPER_LIP_OUTER_CENTRE), y(lm::UPPER_LIP_INNER_CENTRE));
    EXPECT_LE(y(lm::UPPER_LIP_INNER_CENTRE), y(lm::LOWER_LIP_INNER_CENTRE));
    EXPECT_LT(y(lm::LOWER_LIP_INNER_CENTRE), y(lm::LOWER_LIP_OUTER_CENTRE));
    EXPECT_LT(x(lm::MOUTH_CORNER_A), x(lm95::MOUTH_CENTRE));
    EXPECT_GT(x(lm::MOUTH_CORNER_B), x(lm95::MOUTH_CENTRE));
    EXPECT_LT(x(lm::LOWER_LIP_OUTER), x(lm::LOWER_LIP_OUTER + 4));
    EXPECT_LT(x(lm::UPPER_LIP_OUTER), x(lm::UPPER_LIP_OUTER + 4));
    // Cheeks outside the nose, on their own sides.
    EXPECT_LT(x(lm95::CHEEK_A), x(lm::NOSE_LOWER));
    EXPECT_GT(x(lm95::CHEEK_B), x(lm::NOSE_LOWER_B_END));
}

}  // namespace
}  // namespace detector
