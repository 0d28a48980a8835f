/*
 * Rebuilds the host's points in the 95-point order and derives further points from them. The
 * conversion has to run first: it reads the caller's arrays in host order and overwrites them, and
 * the later functions index the result in the new order. It also adjusts the eye rings before
 * writing back, so the upper-face points reflected through the outer eye corners start from the
 * lowered corners. Points and visibilities are parallel arrays, and both must be filled for an
 * index before a later step averages it.
 */
#include "nuvik/detector/src/Landmarks95.h"

#include <algorithm>

#include "nuvik/detector/src/LandmarkIndex.h"
#include "nuvik/detector/src/LandmarkMath.h"

namespace detector {

namespace {

// base + k * (to - base), in f64 from the f32 inputs.
Point2f blend(Point2f base, Point2f to, double k) {
    // The result is base at k = 0 and to at k = 1; other factors extrapolate. From base 10 toward
    // 20, k = 0.9 gives 19 and k = -1.4 gives -4. Widening before the subtraction keeps the
    // difference from being rounded to f32.
    return {static_cast<float>(base.x + k * (double(to.x) - base.x)),
            static_cast<float>(base.y + k * (double(to.y) - base.y))};
}

// base + (base - from): a point reflected through base, f32.
Point2f reflect(Point2f from, Point2f base) { return {base.x + (base.x - from.x), base.y + (base.y - from.y)}; }

// 0.45 * a + 0.1 * centre + 0.45 * b, in f64.
double noseSide(double a, double centre, double b) { return 0.45 * a + 0.1 * centre + 0.45 * b; }

// The temporary list of the host conversion: indices 0..82 of the new set.
constexpr int CONVERTED_COUNT = lm::BRIDGE_CENTRE;

// Reads through borrowed pointers in host order and writes to its own buffers in the new order.
// The two numberings overlap, so writing straight into the caller's arrays would destroy host
// points that later steps still need. In each method the target index belongs to the new set and
// the source indices to the host's.
struct Converter {
    const PointPair* host;
    const float* hostVis;
    PointPair points[CONVERTED_COUNT] = {};
    float vis[CONVERTED_COUNT] = {};

    void copy(int to, int from) {
        setPoint(points, to, pointAt(host, from));
        vis[to] = hostVis[from];
    }
    void copyRun(int to, int from, int n) {
        for (int i = 0; i < n; ++i) {
            copy(to + i, from + i);
        }
    }
    void mid(int to, int a, int b) {
        setPoint(points, to, midPoint(pointAt(host, a), pointAt(host, b)));
        vis[to] = (hostVis[a] + hostVis[b]) * 0.5f;
    }
    void ringMean(int to, int first) {
        const int last = first + host::EYE_RING_SIZE - 1;
        setPoint(points, to, meanPointOfRange(host, first, last));
        vis[to] = meanOfRange(hostVis, first, last);
    }
    // A weighted mean whose weights add up to 1, pulling the midpoint of a and b slightly toward
    // the nose tip: with a = 10, b = 20 and the tip at 40 it gives 4.5 + 4 + 9 = 17.5 instead of
    // 15. The visibility is weighted the same way.
    void noseSidePoint(int to, int a, int b) {
        const Point2f pa = pointAt(host, a), pb = pointAt(host, b), tip = pointAt(host, host::NOSE_TIP);
        setPoint(points, to,
                 {static_cast<float>(noseSide(pa.x, tip.x, pb.x)), static_cast<float>(noseSide(pa.y, tip.y, pb.y))});
        vis[to] = static_cast<float>(noseSide(hostVis[a], hostVis[host::NOSE_TIP], hostVis[b]));
    }
    // Produces the ring and two centres: the mean of the whole ring and the midpoint between the
    // middle lid points. The lm offsets are applied to the host's ring too, which works because
    // the ring is copied without reordering. The second centre takes its visibility from a host
    // entry of its own, not from the lids.
    void eye(int to, int ring, int centreVisibility) {
        copyRun(to, ring, host::EYE_RING_SIZE);
        ringMean(to + lm::EYE_CENTRE_MEAN, ring);
        setPoint(points, to + lm::EYE_CENTRE,
                 midPoint(pointAt(host, ring + lm::EYE_LOWER_MID), pointAt(host, ring + lm::EYE_UPPER_MID)));
        vis[to + lm::EYE_CENTRE] = hostVis[centreVisibility];
    }
};

}  // namespace

void convertHostLandmarks(PointPair* points, float* visibilities) {
    Converter c{points, visibilities};
    // Contour: the host's 21 points become 19, the two pairs at the ends merged.
    c.mid(lm::CONTOUR, host::CONTOUR, host::CONTOUR + 1);
    // The 17 points between the merged pairs, host offsets 2 to 18, each move down by one.
    c.copyRun(lm::CONTOUR + 1, host::CONTOUR + 2, lm::CONTOUR_B_END - 1);
    c.mid(lm::CONTOUR_B_END, host::CONTOUR + 19, host::CONTOUR + 20);
    // Both brows and the ring of eye A in host order.
    c.copyRun(lm::BROW_A, host::BROW_A, 2 * lm::BROW_RING_SIZE);
    c.eye(lm::EYE_A, host::EYE_A_RING, host::EYE_A_CENTRE_VISIBILITY);
    c.eye(lm::EYE_B, host::EYE_B_RING, host::EYE_B_CENTRE_VISIBILITY);
    // Nose.
    c.mid(lm::BRIDGE_A, host::EYE_A_RING + lm::EYE_INNER, host::NOSE_BRIDGE_TOP);
    c.noseSidePoint(lm::NOSE_SIDE_A, host::NOSE_SIDE_A_OUTER, host::NOSE_SIDE_A_INNER);
    c.copyRun(lm::NOSE_LOWER, host::NOSE_LOWER, lm::EDGE_COUNT);
    c.noseSidePoint(lm::NOSE_SIDE_B, host::NOSE_SIDE_B_OUTER, host::NOSE_SIDE_B_INNER);
    c.mid(lm::BRIDGE_B, host::EYE_B_RING + lm::EYE_INNER, host::NOSE_BRIDGE_TOP);
    c.copy(lm::NOSE_TIP, host::NOSE_TIP);
    // Lips.
    c.copy(lm::MOUTH_CORNER_A, host::LIP_CORNER_A);
    c.copy(lm::MOUTH_CORNER_B, host::LIP_CORNER_B);
    c.copyRun(lm::LOWER_LIP_OUTER, host::LOWER_LIP_OUTER, lm::EDGE_COUNT);
    // Five host points become three in reverse order: offsets 3 and 4 merge into the first, 2 is
    // the centre, and 0 and 1 merge into the last. The upper inner edge below is reduced the same
    // way but keeps its direction.
    c.mid(lm::LOWER_LIP_INNER, host::LOWER_LIP_INNER + 3, host::LOWER_LIP_INNER + 4);
    c.copy(lm::LOWER_LIP_INNER_CENTRE, host::LOWER_LIP_INNER + 2);
    c.mid(lm::LOWER_LIP_INNER + 2, host::LOWER_LIP_INNER, host::LOWER_LIP_INNER + 1);
    for (int i = 0; i < lm::EDGE_COUNT; ++i) {  // the host runs the upper outer edge from side B
        c.copy(lm::UPPER_LIP_OUTER + i, host::UPPER_LIP_OUTER + lm::EDGE_COUNT - 1 - i);
    }
    c.mid(lm::UPPER_LIP_INNER, host::UPPER_LIP_INNER, host::UPPER_LIP_INNER + 1);
    c.copy(lm::UPPER_LIP_INNER_CENTRE, host::UPPER_LIP_INNER + 2);
    c.mid(lm::UPPER_LIP_INNER + 2, host::UPPER_LIP_INNER + 3, host::UPPER_LIP_INNER + 4);

    // Needs the new order, so it runs on the converted buffer. The eye centres were computed from
    // the lids before this adjustment and are not updated.
    adjustEyeRings(c.points);
    // Replaces indices 0..82. Entries 83..89 still hold host data until addUpperFacePoints and
    // setUpperFaceVisibility overwrite them.
    std::copy(&c.points[0][0], &c.points[0][0] + 2 * CONVERTED_COUNT, &points[0][0]);
    std::copy(c.vis, c.vis + CONVERTED_COUNT, visibilities);
}

void adjustEyeRings(PointPair* points) {
    // Upper lid point (from the inner corner outward) drawn toward the lower
    // lid point facing it, by these factors.
    static constexpr double kLidFactor[3] = {0.98, 0.95, 0.9};
    for (int eye : {lm::EYE_A, lm::EYE_B}) {
        for (int k = 0; k < 3; ++k) {
            const int upper = eye + lm::EYE_UPPER + k;
            // The two lids are numbered in opposite directions around the ring, so upper point 0
            // faces lower point 2.
            const int lower = eye + lm::EYE_LOWER + 2 - k;
            // The factor is the share of the lid gap that remains: an upper point at y = 100 over
            // a lower one at 110 moves to 101 with 0.9.
            setPoint(points, upper, blend(pointAt(points, lower), pointAt(points, upper), kLidFactor[k]));
        }
    }
    // Outer corners lowered by a fortieth of the eye's horizontal extent.
    points[lm::EYE_A_OUTER][1] += (points[lm::EYE_A_INNER][0] - points[lm::EYE_A_OUTER][0]) / 40.0f;
    // The operands are swapped compared with eye A because the outer corner lies on the other
    // side. On an upright face with eye A at the smaller x both extents are positive, and a 40
    // pixel wide eye has its corner lowered by 1 pixel.
    points[lm::EYE_B_OUTER][1] += (points[lm::EYE_B_OUTER][0] - points[lm::EYE_B_INNER][0]) / 40.0f;
}

void addUpperFacePoints(PointPair* points) {
    const auto p = [points](int i) { return pointAt(points, i); };
    setPoint(points, lm::BRIDGE_CENTRE, blend(p(lm::BRIDGE_A), p(lm::BRIDGE_B), 0.5));
    setPoint(points, lm::BROW_CENTRE, blend(p(lm::BROW_A_INNER), p(lm::BROW_B_INNER), 0.5));
    setPoint(points, lm::PHILTRUM, blend(p(lm::NOSE_LOWER_CENTRE), p(lm::UPPER_LIP_OUTER_CENTRE), 0.5));
    setPoint(points, lm::UPPER_FACE_A, reflect(p(lm::CONTOUR + 6), p(lm::EYE_A_OUTER)));
    // The negative factor goes from the nose tip away from the chin, by 1.4 times their distance:
    // a tip at y = 200 and a chin at 300 give 60.
    setPoint(points, lm::FOREHEAD_TOP, blend(p(lm::NOSE_TIP), p(lm::CHIN), -1.4));
    setPoint(points, lm::UPPER_FACE_B, reflect(p(lm::CONTOUR + 12), p(lm::EYE_B_OUTER)));
    // Reflects through the bridge centre, which must already have been set above.
    setPoint(points, lm::FOREHEAD_CENTRE, reflect(p(lm::NOSE_LOWER_CENTRE), p(lm::BRIDGE_CENTRE)));
}

void setUpperFaceVisibility(float* v) {
    v[lm::BRIDGE_CENTRE] = (v[lm::BRIDGE_B] + v[lm::BRIDGE_A]) * 0.5f;
    v[lm::BROW_CENTRE] = (v[lm::BROW_B_INNER] + v[lm::BROW_A_INNER]) * 0.5f;
    v[lm::PHILTRUM] = (v[lm::UPPER_LIP_OUTER_CENTRE] + v[lm::NOSE_LOWER_CENTRE]) * 0.5f;
    // The extrapolated points count as fully visible, whatever the visibility of the points they
    // were built from.
    for (int i = lm::UPPER_FACE_A; i <= lm::FOREHEAD_CENTRE; ++i) {
        v[i] = 1.0f;
    }
}

void addInnerPoints(PointPair* points, float* v) {
    const auto p = [points](int i) { return pointAt(points, i); };
    const auto mid = [&](int to, int a, int b) {
        setPoint(points, to, midPoint(p(a), p(b)));
        v[to] = (v[a] + v[b]) * 0.5f;
    };
    // Centroid of three points, summed in the order given.
    const auto centroid = [&](int to, int a, int b, int c) {
        setPoint(points, to, {(p(a).x + p(b).x + p(c).x) / 3.0f, (p(a).y + p(b).y + p(c).y) / 3.0f});
        v[to] = (v[a] + v[b] + v[c]) / 3.0f;
    };
    mid(lm95::NOSE_EDGE_A, lm::NOSE_LOWER + 1, lm::NOSE_LOWER);
    mid(lm95::NOSE_EDGE_B, lm::NOSE_LOWER + 3, lm::NOSE_LOWER + 4);
    centroid(lm95::CHEEK_A, lm::CONTOUR + 3, lm::CONTOUR + 2, lm::NOSE_LOWER);
    // Mirrors cheek A, with contour offset i becoming 18 - i, but 16 is summed before 15. Float
    // sums depend on order, so swapping them could change the last bit.
    centroid(lm95::CHEEK_B, lm::CONTOUR + 16, lm::CONTOUR + 15, lm::NOSE_LOWER_B_END);
    mid(lm95::MOUTH_CENTRE, lm::UPPER_LIP_INNER_CENTRE, lm::LOWER_LIP_INNER_CENTRE);
}

}  // namespace detector
