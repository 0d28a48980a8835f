/*
 * Checks the 165-point landmark set, which is built from the 95-point one. A real face record goes
 * through buildFaceShape and is judged by relations such as above, between and equal distance.
 * Hand-placed points go straight to extendTo165 and addBorderMidpoints, where coordinates can be
 * worked out on paper. extendTo165 has to run first, because the border midpoints average points
 * that it places. Image y grows downwards, so a smaller y lies higher on the face.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "nuvik/detector/src/FaceModelParam.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/detector/src/LandmarkIndex.h"
#include "nuvik/detector/src/LandmarkMath.h"
#include "nuvik/detector/src/Landmarks165.h"
#include "tests/support/HostFaces.h"

namespace detector {
namespace {

// The raw pointers are obtained from shape, which is held beside them so that they stay valid.
// Either is null if its set was not kept.
struct Sets {
    std::shared_ptr<FaceShape> shape;
    const FaceShapePoint* s95;
    const FaceShapePoint* s165;
    Point2f p(int i) const { return pointAt(s165->points, i); }
};

Sets build(const TrackedFaceRecord& face) {
    Sets sets;
    // Both flags are needed: with the 165 flag alone, the lookup of the 95-point set would give
    // null.
    sets.shape = buildFaceShape(face, SHAPE_FLAG_95 | SHAPE_FLAG_165, 3.0f);
    sets.s95 = sets.shape->find(SHAPE_95);
    sets.s165 = sets.shape->find(SHAPE_165);
    return sets;
}

TEST(Landmarks165, UprightRealFaceKeepsSharedIndicesOf95) {
    const Sets sets = build(lumora_test::astronautFace());
    ASSERT_NE(sets.s165, nullptr);
    EXPECT_EQ(sets.s165->count, 165);
    // Indices below SHARED_COUNT mean the same point in both sets and are compared exactly. This
    // holds for a face whose eye rings run the layout's way round; the reversed ring further down
    // is the exception.
    for (int i = 0; i < lm::SHARED_COUNT; ++i) {
        EXPECT_EQ(sets.s165->points[i][0], sets.s95->points[i][0]) << i;
        EXPECT_EQ(sets.s165->points[i][1], sets.s95->points[i][1]) << i;
        EXPECT_EQ(sets.s165->visibilities[i], sets.s95->visibilities[i]) << i;
    }
}

TEST(Landmarks165, RealFaceOutlinePointsLieWhereTheyBelong) {
    const Sets sets = build(lumora_test::astronautFace());
    const auto p = [&](int i) { return sets.p(i); };
    // Ends as the y of the highest brow point. It starts far larger than any coordinate so that
    // the first point replaces it.
    float browTop = 1e9f;
    for (int i = lm::BROW_A; i < lm::EYE_A; ++i) {
        browTop = std::min(browTop, p(i).y);
    }
    // Temples above the contour ends; the forehead arc above the bridge and the brows.
    EXPECT_LT(p(lm165::TEMPLE_A).y, p(lm::CONTOUR + 1).y);
    EXPECT_LT(p(lm165::TEMPLE_B).y, p(lm::CONTOUR + 17).y);
    // Runs over indices 92 to 96, the five forehead points; the two temples, 90 and 91, are
    // checked separately above.
    for (int i = lm165::ARC_B_HIGH; i <= lm165::ARC_A_LOW; ++i) {
        EXPECT_LT(p(i).y, browTop) << i;
    }
    // Along the arc from side A to side B, x rises: 90, 96, 95, 94, 92, 93, 91.
    const int arc[] = {lm165::TEMPLE_A, lm165::ARC_A_LOW, lm165::ARC_A_HIGH, lm165::FOREHEAD_TOP,
                       lm165::ARC_B_HIGH, lm165::ARC_B_LOW, lm165::TEMPLE_B};
    for (size_t i = 1; i < std::size(arc); ++i) {
        EXPECT_LT(p(arc[i - 1]).x, p(arc[i]).x) << arc[i];
    }
    // The forehead top nearly straight above the nose's lower edge (the face is rolled 3 degrees).
    const Point2f top = p(lm165::FOREHEAD_TOP), base = p(lm::NOSE_LOWER_CENTRE);
    // The sideways offset may be a tenth of the height. A roll of 3 degrees accounts for about
    // 0.05 of it, which leaves room for the face's own asymmetry.
    EXPECT_LT(std::abs(top.x - base.x), 0.1f * (base.y - top.y));
    // Eye surrounds: below the lower lids, above the upper lids, 111 within its limit.
    for (const auto& eye : {std::pair<int, int>{lm::EYE_A, lm165::EYE_A_SURROUND},
                            std::pair<int, int>{lm::EYE_B, lm165::EYE_B_SURROUND}}) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_GT(p(eye.second + lm165::SURROUND_BELOW + k).y, p(eye.first + lm::EYE_LOWER + k).y) << k;
            EXPECT_LT(p(eye.second + lm165::SURROUND_ABOVE + k).y, p(eye.first + lm::EYE_UPPER + k).y) << k;
        }
    }
    const Point2f outerA = p(lm::EYE_A_OUTER);
    // Equality is allowed because a point that would go past the contour end is pulled back
    // exactly onto the circle through it.
    EXPECT_LE(landmarkDistance(p(lm165::EYE_A_SURROUND), outerA), landmarkDistance(p(lm::CONTOUR), outerA));
    EXPECT_LT(p(lm165::EYE_A_SURROUND).x, outerA.x);
    EXPECT_GT(p(lm165::EYE_B_SURROUND).x, p(lm::EYE_B_OUTER).x);
}

TEST(Landmarks165, NoseFrameIsASquareOfSixEyeDistancesAroundTheTip) {
    const Sets sets = build(lumora_test::astronautFace());
    const float eyes = landmarkDistance(sets.p(lm::EYE_A_CENTRE), sets.p(lm::EYE_B_CENTRE));
    const Point2f tip = sets.p(lm::NOSE_TIP);
    Point2f sum{0, 0};
    for (int i = lm165::FRAME; i < lm165::FRAME + lm165::FRAME_SIZE; ++i) {
        sum.x += sets.p(i).x;
        sum.y += sets.p(i).y;
        // The frame alternates corner and edge middle, starting at a corner. With eyes 40 apart,
        // the edge middles lie 120 from the tip and the corners 120 * sqrt(2), about 169.7.
        const bool corner = (i - lm165::FRAME) % 2 == 0;
        EXPECT_NEAR(landmarkDistance(sets.p(i), tip), 3 * eyes * (corner ? std::sqrt(2.0f) : 1.0f), 1e-3f) << i;
    }
    // The eight points lie in opposite pairs around the tip, so their mean has to be the tip
    // itself.
    EXPECT_NEAR(sum.x / 8, tip.x, 1e-3f);
    EXPECT_NEAR(sum.y / 8, tip.y, 1e-3f);
    EXPECT_NEAR(landmarkDistance(sets.p(lm165::FRAME_ABOVE_A), sets.p(lm165::FRAME_ABOVE_B)), 6 * eyes, 1e-3f);
    EXPECT_LT(sets.p(lm165::FRAME_ABOVE).y, tip.y);
    EXPECT_LT(sets.p(lm165::FRAME_A).x, tip.x);
}

TEST(Landmarks165, FixedVisibilitiesAndUnusedPoints) {
    TrackedFaceRecord face = lumora_test::astronautFace();
    // An even 0.25 makes the fixed values 1 and 0 stand out from inherited ones, and it is exact
    // in binary, so the checks can ask for equality.
    std::fill(std::begin(face.visibilities), std::end(face.visibilities), 0.25f);
    const Sets sets = build(face);
    const float* v = sets.s165->visibilities;
    for (int i : {86, 87, 88, 89, 92, 93, 94, 95, 96}) {
        EXPECT_EQ(v[i], 1.0f) << i;
    }
    // These two slots stay zero in position and visibility, so code that walks the whole set must
    // expect points at the image origin.
    for (int i : {lm165::UNUSED_0, lm165::UNUSED_1}) {
        EXPECT_EQ(v[i], 0.0f);
        EXPECT_EQ(sets.s165->points[i][0], 0.0f);
        EXPECT_EQ(sets.s165->points[i][1], 0.0f);
    }
    // Samples of constructed points that take their visibility from the face instead of a
    // constant, among them a temple, the frame and both eye surrounds.
    for (int i : {90, 99, 106, 107, 111, 119, 130, 135, 157}) {
        EXPECT_EQ(v[i], 0.25f) << i;
    }
    // Border midpoints mix a frame visibility with an outline one: 131 pairs 99 with 95.
    EXPECT_EQ(v[131], (0.25f + 1.0f) * 0.5f);
    EXPECT_EQ(v[164], (0.25f + 1.0f) * 0.5f);
}

// Eye A's ring given from its inner corner round the other way.
TEST(Landmarks165, ReversedEyeRingIsMirroredIn165Only) {
    TrackedFaceRecord face = lumora_test::astronautFace();
    // Exchanges coordinates only; the visibilities stay in their slots, which the check on them
    // below relies on.
    const auto swapHost = [&](int a, int b) {
        std::swap(face.points[a][0], face.points[b][0]);
        std::swap(face.points[a][1], face.points[b][1]);
    };
    // Three swaps reverse the ring: the corners at 0 and 4 change places, as do the lid points
    // beside them. Offsets 2 and 6, the lid middles, stay put, so upper and lower lid are not
    // exchanged.
    swapHost(host::EYE_A_RING + 0, host::EYE_A_RING + 4);
    swapHost(host::EYE_A_RING + 1, host::EYE_A_RING + 3);
    swapHost(host::EYE_A_RING + 5, host::EYE_A_RING + 7);
    for (int i = 0; i < 8; ++i) {
        // Eight different values from 0.5 to 0.85, so that a visibility moved along with its point
        // would be noticed.
        face.visibilities[host::EYE_A_RING + i] = 0.5f + 0.05f * i;
    }
    const Sets sets = build(face);
    const auto p95 = [&](int i) { return pointAt(sets.s95->points, i); };
    // Each pair gives the index in the 165 set, then the index in the 95 set where the same
    // position is found. The lid middles, 37 and 41, map to themselves.
    const std::pair<int, int> swapped[] = {{35, 39}, {36, 38}, {40, 42}, {37, 37}, {41, 41}};
    for (const auto& s : swapped) {
        EXPECT_EQ(sets.p(s.first).x, p95(s.second).x) << s.first;
        EXPECT_EQ(sets.p(s.first).y, p95(s.second).y) << s.first;
    }
    for (int i = lm::EYE_A; i < lm::EYE_A + lm::EYE_RING_SIZE; ++i) {
        // Only the positions are mirrored; each visibility keeps the index it had in the 95-point
        // set.
        EXPECT_EQ(sets.s165->visibilities[i], sets.s95->visibilities[i]) << i;
    }
    // In this case the bridge point is placed anew, on the line from 37 through 38 and three steps
    // along. With x at 10 and 12 it would land at 10 + 3 * 2 = 16. The points used are the
    // mirrored ones of the 165 set.
    const Point2f p37 = sets.p(37), p38 = sets.p(38);
    EXPECT_FLOAT_EQ(sets.p(lm::BRIDGE_A).x, p37.x + 3 * (p38.x - p37.x));
    EXPECT_FLOAT_EQ(sets.p(lm::BRIDGE_A).y, p37.y + 3 * (p38.y - p37.y));
    // The bridge centre and the inner surround point keep the entering 55.
    EXPECT_EQ(sets.p(lm::BRIDGE_CENTRE).x, p95(lm::BRIDGE_CENTRE).x);
    const Point2f inner = midPoint(sets.p(lm::EYE_A_INNER), p95(lm::BRIDGE_A));
    EXPECT_EQ(sets.p(lm165::EYE_A_SURROUND + lm165::SURROUND_INNER).x, inner.x);
    // Eye B follows the layout and is untouched.
    for (int i = lm::EYE_B; i < lm::EYE_B + lm::EYE_RING_SIZE; ++i) {
        EXPECT_EQ(sets.p(i).x, p95(i).x) << i;
    }
}

// Hand-made 95-point sets fed to the construction directly; every other point is 0.
struct Scratch {
    FaceShapePoint set;
    void put(int i, float x, float y) { setPoint(set.points, i, {x, y}); }
    Point2f at(int i) const { return pointAt(set.points, i); }
};

Scratch uprightScratch() {
    Scratch s;
    // The first two contour points are 6 apart, which sets how far the temple rises: 56 - 2 * 6 =
    // 44.
    s.put(lm::CONTOUR, 10, 50);
    s.put(lm::CONTOUR + 1, 10, 56);
    // Chin and bridge centre share x, so the face axis points straight up the image and the
    // expected points need no rotation.
    s.put(lm::CHIN, 50, 100);
    s.put(lm::BRIDGE_CENTRE, 50, 40);
    s.put(lm::NOSE_LOWER_CENTRE, 50, 70);
    // The contour end is about 28.3 from this corner and the surround point only 9, so the
    // distance limit plays no part in this set.
    s.put(lm::EYE_A_OUTER, 30, 30);
    // Eye centres 40 apart give a frame that reaches 3 * 40 = 120 from the nose tip in each
    // direction.
    s.put(lm::EYE_A_CENTRE, 30, 40);
    s.put(lm::EYE_B_CENTRE, 70, 40);
    s.put(lm::NOSE_TIP, 50, 60);
    // Side B and the eye rings, placed apart from side A so that a formula
    // reading the other side's point shows.
    s.put(lm::CONTOUR + 17, 80, 40);
    // Side B's contour points are 20 apart where side A's are 6, so its temple rises by 40, to y =
    // 0, and a formula using the wrong side gives a visibly different point.
    s.put(lm::CONTOUR_B_END, 80, 60);
    s.put(lm::CONTOUR + 3, 12, 70);
    s.put(lm::CONTOUR + 15, 88, 70);
    s.put(lm::MOUTH_CORNER_A, 36, 80);
    s.put(lm::MOUTH_CORNER_B, 64, 80);
    s.put(lm::NOSE_LOWER, 44, 66);
    s.put(lm::NOSE_LOWER_B_END, 56, 66);
    s.put(lm::BRIDGE_A, 40, 36);
    s.put(lm::BRIDGE_B, 60, 36);
    s.put(lm::EYE_A_INNER, 30, 80);  // both eyes 50 wide
    s.put(lm::EYE_A + lm::EYE_LOWER_MID, 35, 35);
    s.put(lm::EYE_A + lm::EYE_UPPER_MID, 35, 25);
    s.put(lm::EYE_B_OUTER, 80, 30);
    s.put(lm::EYE_B_INNER, 80, -20);
    s.put(lm::EYE_B + lm::EYE_LOWER_MID, 75, 35);
    s.put(lm::EYE_B + lm::EYE_UPPER_MID, 75, 25);
    return s;
}

TEST(Landmarks165, PointsWorkedByHand) {
    Scratch s = uprightScratch();
    extendTo165(s.set.points, 3.0f);
    // Averages pairs of frame and outline points, so it would mix in zeros if it ran before
    // extendTo165 had placed them.
    addBorderMidpoints(s.set.points, s.set.visibilities);
    struct Case { int index; float x, y; const char* what; };
    // Bare numbers in the notes are landmark indices, and u is the unit vector up the face, (0,
    // -1) here. For the forehead top, 59 is at (50, 70) and 83 at (50, 40), 30 apart, so y = 70 -
    // 2 * 1.2 * 30 = -2. The arc's radius on top is then 40 + 2 = 42.
    const Case cases[] = {
        {lm165::TEMPLE_A, 10, 44, "1 + 2 |1 - 0| u, u straight up"},
        {lm165::TEMPLE_B, 80, 0, "17 + 2 |17 - 18| u"},
        {lm165::FOREHEAD_TOP, 50, -2, "59 + 2 (1.2 |59 - 83|) u"},
        // The arc about c = 83 at 60 and 30 degrees: rB = |91 - c| = 50, rTop = 42, rA = sqrt(1616).
        {lm165::ARC_B_HIGH, 75, 3.626933f, "c + (cos 60 rB, -sin 60 rTop)"},
        {lm165::ARC_B_LOW, 93.30127f, 19, "c + (cos 30 rB, -sin 30 rTop)"},
        {lm165::ARC_A_HIGH, 29.900249f, 3.626933f, "c + (-cos 60 rA, -sin 60 rTop)"},
        {lm165::ARC_A_LOW, 15.186210f, 19, "c + (-cos 30 rA, -sin 30 rTop)"},
        {lm165::FRAME_ABOVE_A, -70, -60, "tip - e - n, e = 3 (54 - 44)"},
        {lm165::FRAME_A, -70, 60, "tip - e"},
        {lm165::FRAME_BELOW_A, -70, 180, "tip - e + n"},
        {lm165::FRAME_BELOW, 50, 180, "tip + n"},
        {lm165::FRAME_BELOW_B, 170, 180, "tip + e + n"},
        {lm165::FRAME_B, 170, 60, "tip + e"},
        {lm165::FRAME_ABOVE_B, 170, -60, "tip + e - n"},
        {lm165::FRAME_ABOVE, 50, -60, "tip - n"},
        {lm165::CONTOUR_MOUTH_A, 24, 75, "mid(3, 65)"},
        {lm165::CONTOUR_MOUTH_B, 76, 75, "mid(15, 66)"},
        {lm165::EYE_NOSE_A, 37, 48, "mid(35, 57)"},
        {lm165::EYE_NOSE_B, 68, 48, "mid(45, 61)"},
        // 35 and 44 share x: the line through them is vertical, E = 35 + 0.9 (35 - 44).
        {lm165::EYE_A_SURROUND, 30, 21, "beyond the outer corner"},
        // Spokes of width 50: below 10 (1 + 0.3 sin(pi/4)) = 12.1213 at +-60 degrees
        // and 13 straight down; above 20.8 at +-60 degrees and 16 straight up.
        {lm165::EYE_A_SURROUND + 1, -10.497371f, 6.060660f, "36 + 12.1213 (sin -60, cos -60)"},
        {lm165::EYE_A_SURROUND + 2, 35, 48, "37 + 13 (0, 1)"},
        {lm165::EYE_A_SURROUND + 4, 35, 58, "mid(39, 55)"},
        {lm165::EYE_A_SURROUND + 5, 18.013328f, -10.4f, "40 - 20.8 (sin -60, cos -60)"},
        {lm165::EYE_A_SURROUND + 6, 35, 9, "41 - 16 (0, 1)"},
        {lm165::EYE_A_SURROUND + 8, 26.506664f, -0.7f, "mid(116, 117)"},
        {lm165::EYE_A_SURROUND + 9, 8.493336f, -0.7f, "mid(118, 117)"},
        {lm165::EYE_B_SURROUND, 89, 21, "54 + 1.9 (45 - 54) on the line through them"},
        {lm165::EYE_B_SURROUND + 1, 10.497371f, 6.060660f, "46 + 12.1213 (sin 60, cos 60), the fan mirrored"},
        {lm165::EYE_B_SURROUND + 2, 75, 48, "47 + 13 (0, 1)"},
        {lm165::EYE_B_SURROUND + 4, 70, 8, "mid(49, 63)"},
        {lm165::EYE_B_SURROUND + 5, -18.013328f, -10.4f, "50 - 20.8 (sin 60, cos 60)"},
        {lm165::EYE_B_SURROUND + 6, 75, 9, "51 - 16 (0, 1)"},
        {lm165::EYE_B_SURROUND + 8, 28.493336f, -0.7f, "mid(126, 127)"},
        {lm165::EYE_B_SURROUND + 9, 46.506664f, -0.7f, "mid(128, 127)"},
        {lm165::BORDER, -20.049876f, -28.186533f, "mid(99, 95)"},
        {lm165::BORDER + 27, 125, 30, "mid(104, 91)"},
    };
    for (const Case& c : cases) {
        // The expected values are rounded decimals of sines and square roots, hence a small
        // tolerance; the note printed on failure names the formula to look at.
        EXPECT_NEAR(s.at(c.index).x, c.x, 1e-4f) << c.index << " " << c.what;
        EXPECT_NEAR(s.at(c.index).y, c.y, 1e-4f) << c.index << " " << c.what;
    }
}

TEST(Landmarks165, DegenerateAxisAndLimits) {
    // The chin on the bridge centre: the axis points up the image.
    Scratch s = uprightScratch();
    // The axis now has length zero and cannot be normalised. With the upward fallback, the temple
    // must come out at the same (10, 44) as for the normal face.
    s.put(lm::CHIN, 50, 40);
    extendTo165(s.set.points, 3.0f);
    EXPECT_NEAR(s.at(lm165::TEMPLE_A).x, 10, 1e-4f);
    EXPECT_NEAR(s.at(lm165::TEMPLE_A).y, 44, 1e-4f);
    // The arc still has to rise above the bridge centre at y = 40. A NaN from a division by zero
    // would fail this comparison as well.
    EXPECT_LT(s.at(lm165::ARC_A_HIGH).y, 40);

    // E beyond the contour end is pulled back onto the circle through it:
    // corner (20, 40), centre (30, 40), E = (11, 40), limit |0 - 35| = 5.
    Scratch t = uprightScratch();
    t.put(lm::CONTOUR, 17, 44);
    t.put(lm::EYE_A_OUTER, 20, 40);
    extendTo165(t.set.points, 3.0f);
    // The unlimited point lies 0.9 * 10 = 9 left of the corner. The contour end is 3 across and 4
    // down from the corner, so only 5 is allowed, and 20 - 5 = 15.
    EXPECT_NEAR(t.at(lm165::EYE_A_SURROUND).x, 15, 1e-4f);
    EXPECT_NEAR(t.at(lm165::EYE_A_SURROUND).y, 40, 1e-4f);

    // The contour end on the outer corner: E collapses onto the corner.
    Scratch u = uprightScratch();
    u.put(lm::CONTOUR, 30, 30);
    extendTo165(u.set.points, 3.0f);
    // The limit is now 0, so the offset vanishes altogether and the result can be compared
    // exactly.
    EXPECT_EQ(u.at(lm165::EYE_A_SURROUND).x, 30);
    EXPECT_EQ(u.at(lm165::EYE_A_SURROUND).y, 30);
}

}  // namespace
}  // namespace detector
