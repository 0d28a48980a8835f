#include "nuvik/detector/src/Landmarks165.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "nuvik/base/src/MathConstants.h"
#include "nuvik/detector/src/Affine2D.h"
#include "nuvik/detector/src/LandmarkIndex.h"
#include "nuvik/detector/src/LandmarkMath.h"

namespace detector {

namespace {

Point2f add(Point2f p, Point2f q) { return {p.x + q.x, p.y + q.y}; }
Point2f sub(Point2f p, Point2f q) { return {p.x - q.x, p.y - q.y}; }
Point2f mul(Point2f p, float k) { return {p.x * k, p.y * k}; }

// The working list: 0..89 from the 95-point set, 90..130 built here.
using WorkList = Point2f[lm165::EXTENDED_COUNT];

// An eye ring whose outer corner lies farther from the contour end than its
// inner corner runs the other way round: swap it into layout order and move
// the bridge point to the extrapolation of the lower lid.
void orientEye(WorkList& w, int eye, int contourEnd, int bridge) {
    if (landmarkDistance(w[eye + lm::EYE_OUTER], w[contourEnd]) <=
        landmarkDistance(w[eye + lm::EYE_INNER], w[contourEnd])) {
        return;
    }
    std::swap(w[eye + lm::EYE_OUTER], w[eye + lm::EYE_INNER]);
    std::swap(w[eye + lm::EYE_LOWER], w[eye + lm::EYE_LOWER + 2]);
    std::swap(w[eye + lm::EYE_UPPER], w[eye + lm::EYE_UPPER + 2]);
    const Point2f mid = w[eye + lm::EYE_LOWER_MID];
    w[bridge] = add(mid, mul(sub(w[eye + lm::EYE_LOWER_MID + 1], mid), 3.0f));
}

// The point beyond the outer corner: the line from the eye centre through the
// corner, extended by 0.9 of their horizontal gap, never farther from the
// corner than the contour end is.
Point2f beyondOuterCorner(const WorkList& w, const Point2f* s, int eye, int contourEnd) {
    const Point2f corner = s[eye + lm::EYE_OUTER];
    const Point2f centre = s[eye + lm::EYE_CENTRE];
    Point2f e;
    e.x = static_cast<float>(corner.x + 0.9 * (double(corner.x) - centre.x));
    if (corner.x != centre.x) {
        e.y = centre.y + ((corner.y - centre.y) / (corner.x - centre.x)) * (e.x - centre.x);
    } else {  // a vertical line: the same extension along it
        e.y = static_cast<float>(corner.y + 0.9 * (double(corner.y) - centre.y));
    }
    const Point2f outer = w[eye + lm::EYE_OUTER];
    const float limit = landmarkDistance(w[contourEnd], outer);
    const float reach = landmarkDistance(e, outer);
    if (reach > limit) {
        e = add(outer, mul(sub(e, outer), limit / reach));
    }
    return e;
}

// The ten points around one eye. fan is +1 for eye A and -1 for eye B (the
// mirrored fan); beta is the face axis angle (a whole turn when upright).
void surroundEye(WorkList& w, const Point2f* s, int eye, int contourEnd, int bridge, int out, int fan,
                 float beta) {
    const float width = landmarkDistance(w[eye + lm::EYE_INNER], w[eye + lm::EYE_OUTER]);
    w[out + lm165::SURROUND_OUTER] = beyondOuterCorner(w, s, eye, contourEnd);
    for (int j = -1; j <= 1; ++j) {
        const float alpha = beta + static_cast<float>(fan * j) * 60.0f * kPi<float> / 180.0f;
        const Point2f dir{std::sin(alpha), std::cos(alpha)};
        const int spokes = 2 - std::abs(j);
        const float below = (1.0f + 0.3f * std::sin(spokes * kPi<float> / 4.0f)) * (width / 50.0f) * 10.0f;
        const float above = (1.0f + 0.3f * std::sin(spokes * kPi<float> / 2.0f)) * (width / 50.0f) * 16.0f;
        w[out + lm165::SURROUND_BELOW + 1 + j] = add(s[eye + lm::EYE_LOWER + 1 + j], mul(dir, below));
        w[out + lm165::SURROUND_ABOVE + 1 + j] = sub(s[eye + lm::EYE_UPPER + 1 + j], mul(dir, above));
    }
    // The bridge point as it entered, also where the outline was re-ordered.
    w[out + lm165::SURROUND_INNER] = midPoint(w[eye + lm::EYE_INNER], s[bridge]);
    const Point2f aboveMid = w[out + lm165::SURROUND_ABOVE + 1];
    w[out + lm165::SURROUND_ABOVE_MID_1] = midPoint(w[out + lm165::SURROUND_ABOVE], aboveMid);
    w[out + lm165::SURROUND_ABOVE_MID_2] = midPoint(w[out + lm165::SURROUND_ABOVE + 2], aboveMid);
}

}  // namespace

void extendTo165(PointPair* points, float spread) {
    Point2f s[lm95::COUNT];
    for (int i = 0; i < lm95::COUNT; ++i) {
        s[i] = pointAt(points, i);
    }
    WorkList w = {};
    std::copy(s, s + lm::SHARED_COUNT, w);

    orientEye(w, lm::EYE_A, lm::CONTOUR, lm::BRIDGE_A);
    orientEye(w, lm::EYE_B, lm::CONTOUR_B_END, lm::BRIDGE_B);

    // Face axis: unit vector from the chin toward the bridge centre; straight
    // up the image when the two coincide.
    const Point2f d = sub(w[lm::BRIDGE_CENTRE], w[lm::CHIN]);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const Point2f u = length > 0.0f ? Point2f{d.x / length, d.y / length} : Point2f{0.0f, -1.0f};
    const float theta = length > 0.0f ? std::atan2(d.x, d.y) : std::atan2(u.x, u.y);
    const float beta = theta + kPi<float>;

    // Temples above the contour ends; forehead top above the nose's lower edge.
    w[lm165::TEMPLE_A] = add(w[lm::CONTOUR + 1], mul(u, 2.0f * landmarkDistance(w[lm::CONTOUR + 1], w[lm::CONTOUR])));
    w[lm165::TEMPLE_B] = add(w[lm::CONTOUR + 17], mul(u, 2.0f * landmarkDistance(w[lm::CONTOUR + 17], w[lm::CONTOUR_B_END])));
    {
        const Point2f base = w[lm::NOSE_LOWER_CENTRE];
        const double reach = 2.0 * (1.2 * double(landmarkDistance(base, w[lm::BRIDGE_CENTRE])));
        w[lm165::FOREHEAD_TOP] = {static_cast<float>(base.x + reach * u.x), static_cast<float>(base.y + reach * u.y)};
    }

    // Forehead arc: an ellipse about the bridge centre at 30 and 60 degrees,
    // turned with the face axis.
    const Point2f c = w[lm::BRIDGE_CENTRE];
    const Affine2D toCentre = Affine2D::makeTranslation(c.x, c.y);
    const Affine2D turn = Affine2D::concat(Affine2D::concat(Affine2D::invert(toCentre), Affine2D::makeRotation(-double(beta))),
                                           toCentre);
    const float rA = landmarkDistance(w[lm165::TEMPLE_A], c);
    const float rB = landmarkDistance(w[lm165::TEMPLE_B], c);
    const float rTop = landmarkDistance(w[lm165::FOREHEAD_TOP], c);
    for (int k : {2, 1}) {
        const float alpha = static_cast<float>(k) * 30.0f * kPi<float> / 180.0f;
        const float cs = std::cos(alpha), sn = std::sin(alpha);
        const int b = k == 2 ? lm165::ARC_B_HIGH : lm165::ARC_B_LOW;
        const int a = k == 2 ? lm165::ARC_A_HIGH : lm165::ARC_A_LOW;
        w[b] = Affine2D::apply({c.x + cs * rB, c.y - sn * rTop}, turn);
        w[a] = Affine2D::apply({c.x - cs * rA, c.y - sn * rTop}, turn);
    }

    // Square frame around the nose tip, turned with the line between the eye centres.
    const Point2f e = mul(sub(w[lm::EYE_B_CENTRE], w[lm::EYE_A_CENTRE]), spread);
    const Point2f n{-e.y, e.x};
    const Point2f tip = w[lm::NOSE_TIP];
    w[lm165::FRAME_ABOVE_A] = sub(sub(tip, e), n);
    w[lm165::FRAME_A] = sub(tip, e);
    w[lm165::FRAME_BELOW_A] = add(sub(tip, e), n);
    w[lm165::FRAME_BELOW] = add(tip, n);
    w[lm165::FRAME_BELOW_B] = add(add(tip, e), n);
    w[lm165::FRAME_B] = add(tip, e);
    w[lm165::FRAME_ABOVE_B] = sub(add(tip, e), n);
    w[lm165::FRAME_ABOVE] = sub(tip, n);

    w[lm165::CONTOUR_MOUTH_A] = midPoint(w[lm::CONTOUR + 3], w[lm::MOUTH_CORNER_A]);
    w[lm165::CONTOUR_MOUTH_B] = midPoint(w[lm::CONTOUR + 15], w[lm::MOUTH_CORNER_B]);
    w[lm165::EYE_NOSE_A] = midPoint(w[lm::EYE_A_OUTER], w[lm::NOSE_LOWER]);
    w[lm165::EYE_NOSE_B] = midPoint(w[lm::EYE_B_OUTER], w[lm::NOSE_LOWER_B_END]);

    surroundEye(w, s, lm::EYE_A, lm::CONTOUR, lm::BRIDGE_A, lm165::EYE_A_SURROUND, 1, beta);
    surroundEye(w, s, lm::EYE_B, lm::CONTOUR_B_END, lm::BRIDGE_B, lm165::EYE_B_SURROUND, -1, beta);

    for (int i = 0; i < lm165::EXTENDED_COUNT; ++i) {
        setPoint(points, i, w[i]);
    }
}

void setExtendedVisibility(float* v) {
    const auto mean = [v](int a, int b) { return (v[a] + v[b]) * 0.5f; };
    v[lm165::TEMPLE_A] = v[lm::CONTOUR + 1];
    v[lm165::TEMPLE_B] = v[lm::CONTOUR + 17];
    for (int i = lm165::ARC_B_HIGH; i <= lm165::ARC_A_LOW; ++i) {
        v[i] = 1.0f;
    }
    v[lm165::UNUSED_0] = v[lm165::UNUSED_1] = 0.0f;
    const float frame = std::fmin(std::fmin(v[lm::EYE_A_CENTRE], v[lm::EYE_B_CENTRE]), v[lm::NOSE_TIP]);
    std::fill(v + lm165::FRAME, v + lm165::FRAME + lm165::FRAME_SIZE, frame);
    v[lm165::CONTOUR_MOUTH_A] = mean(lm::MOUTH_CORNER_A, lm::CONTOUR + 3);
    v[lm165::CONTOUR_MOUTH_B] = mean(lm::MOUTH_CORNER_B, lm::CONTOUR + 15);
    v[lm165::EYE_NOSE_A] = mean(lm::EYE_A_OUTER, lm::NOSE_LOWER);
    v[lm165::EYE_NOSE_B] = mean(lm::EYE_B_OUTER, lm::NOSE_LOWER_B_END);
    // Each surround takes its ring's visibilities index by index; the two
    // midpoints above the lid take the means of their upper-lid pairs.
    for (const auto& eye : {std::pair<int, int>{lm::EYE_A, lm165::EYE_A_SURROUND},
                            std::pair<int, int>{lm::EYE_B, lm165::EYE_B_SURROUND}}) {
        std::copy(v + eye.first, v + eye.first + lm::EYE_RING_SIZE, v + eye.second);
        v[eye.second + lm165::SURROUND_ABOVE_MID_1] = mean(eye.first + lm::EYE_UPPER_MID, eye.first + lm::EYE_UPPER);
        v[eye.second + lm165::SURROUND_ABOVE_MID_2] =
            mean(eye.first + lm::EYE_UPPER_MID, eye.first + lm::EYE_UPPER + 2);
    }
}

namespace {

// Border midpoints: each run pairs one frame point with consecutive outline
// points first..last; the runs go once around the face from above side A.
struct BorderRun {
    int frame;
    int first;
    int last;
};

constexpr BorderRun kBorderRuns[] = {
    {lm165::FRAME_ABOVE_A, lm165::ARC_A_HIGH, lm165::ARC_A_HIGH},
    {lm165::FRAME_ABOVE_A, lm165::ARC_A_LOW, lm165::ARC_A_LOW},
    {lm165::FRAME_ABOVE_A, lm165::TEMPLE_A, lm165::TEMPLE_A},
    {lm165::FRAME_A, lm165::TEMPLE_A, lm165::TEMPLE_A},
    {lm165::FRAME_A, lm::CONTOUR, lm::CONTOUR + 4},
    {lm165::FRAME_BELOW_A, lm::CONTOUR + 4, lm::CONTOUR + 7},
    {lm165::FRAME_BELOW, lm::CONTOUR + 7, lm::CONTOUR + 11},
    {lm165::FRAME_BELOW_B, lm::CONTOUR + 11, lm::CONTOUR + 14},
    {lm165::FRAME_B, lm::CONTOUR + 14, lm::CONTOUR_B_END},
    {lm165::FRAME_B, lm165::TEMPLE_B, lm165::TEMPLE_B},
    {lm165::FRAME_ABOVE_B, lm165::TEMPLE_B, lm165::TEMPLE_B},
    {lm165::FRAME_ABOVE_B, lm165::ARC_B_LOW, lm165::ARC_B_LOW},
    {lm165::FRAME_ABOVE_B, lm165::ARC_B_HIGH, lm165::ARC_B_HIGH},
    {lm165::FRAME_ABOVE, lm165::ARC_B_HIGH, lm165::ARC_B_HIGH},
    {lm165::FRAME_ABOVE, lm165::FOREHEAD_TOP, lm165::FOREHEAD_TOP},
    {lm165::FRAME_ABOVE, lm165::ARC_A_HIGH, lm165::ARC_A_HIGH},
};

constexpr int borderPointCount() {
    int n = 0;
    for (const BorderRun& run : kBorderRuns) {
        n += run.last - run.first + 1;
    }
    return n;
}
static_assert(lm165::BORDER + borderPointCount() == lm165::COUNT, "border runs must fill 131..164");

}  // namespace

void addBorderMidpoints(PointPair* points, float* v) {
    int index = lm165::BORDER;
    for (const BorderRun& run : kBorderRuns) {
        for (int i = run.first; i <= run.last; ++i, ++index) {
            setPoint(points, index, midPoint(pointAt(points, run.frame), pointAt(points, i)));
            v[index] = (v[run.frame] + v[i]) * 0.5f;
        }
    }
}

}  // namespace detector
