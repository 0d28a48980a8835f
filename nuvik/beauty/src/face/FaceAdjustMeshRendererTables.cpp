// The slider tables of the "adjust" pass: the scaled slider values and the face
// measures, in the precision the shaders were tuned with (single precision,
// the constant factors applied in double).
#include <cmath>

#include "nuvik/base/src/MathConstants.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/beauty/src/face/FaceAdjustMeshRenderer.h"

namespace nuvik {

namespace {

// Yaw bound of the yaw correction (the head angles' turn bound), and twice it.
constexpr float kYawBound = static_cast<float>(FaceAdjustMeshRenderer::kTurnBound);
constexpr float kYawSpan = static_cast<float>(2 * FaceAdjustMeshRenderer::kTurnBound);

// The type is the slider id looked up in SliderMap. Row order is the table's layout, so inserting
// or moving a row shifts the entries after it.
struct ReshapeRow {
    int type;
    float factor;
};

// Row i gives entry i of "u_paramV".
constexpr ReshapeRow kReshapeRows[FaceAdjustMeshRenderer::kReshapeEntries] = {
    {201, -0.32f}, {203, -0.3f}, {202, -0.4f}, {205, 0.1f},  {204, 1.6f},   {301, 0.6f},  {302, 1.0f}, {303, 0.8f},
    {305, 0.8f},   {304, -2.0f}, {401, -0.3f}, {402, -0.38f}, {403, -0.8f}, {404, -1.0f}, {405, 3.0f}, {2, 1.0f},
    {502, 0.6f},   {501, 0.9f},  {503, 0.17f}, {1, 0.12f},   {4, 0.17f},    {3, 2.0f},    {5, 0.17f},
};

FilterPoint mid(const FilterPoint& a, const FilterPoint& b) {
    return {static_cast<float>((a.x + b.x) * 0.5), static_cast<float>((a.y + b.y) * 0.5)};
}

// The direction from a to b turned a quarter forward, radians.
float ang(const FilterPoint& a, const FilterPoint& b) {
    // The result is not wrapped and runs from -pi/2 to 3 pi/2: a direction along +x gives pi/2,
    // one along +y gives pi.
    return static_cast<float>(std::atan2(b.y - a.y, b.x - a.x) + kPi<double> / 2);
}

// The double factor makes the product double, rounded to float once; a float factor could change
// the last bits.
float scaled(double factor, float v) {
    return static_cast<float>(factor * v);
}

}  // namespace

// A slider that was never set counts as 0. The extra gains look at the sign after the factor, not
// at the slider's own: type 404 has factor -1, so a slider of 0.5 becomes -0.5 and then -0.7,
// while -0.5 becomes 0.5 and stays.
float FaceAdjustMeshRenderer::scaledReshapeParam(int32_t type, float factor, const SliderMap& sliders) {
    const auto found = sliders.find(type);
    float v = (found == sliders.end() ? 0.0f : found->second) * factor;
    if ((type == 1 || type == 4) && v > 0) {
        v = scaled(1.15, v);
    } else if (type == 3 && v > 0) {
        v = scaled(1.5, v);
    } else if (type == 402 && v < 0) {
        v = scaled(0.8, v);
    } else if (type == 404 && v < 0) {
        v = scaled(1.4, v);
    }
    return v;
}

void FaceAdjustMeshRenderer::buildReshapeTable(float out[kReshapeEntries], const SliderMap& sliders) {
    for (int i = 0; i < kReshapeEntries; ++i) {
        out[i] = scaledReshapeParam(kReshapeRows[i].type, kReshapeRows[i].factor, sliders);
    }
}

// Positions and lengths are written as fractions of the region, so both sides of size must be
// nonzero. Landmarks stay in pixels until the division, which keeps distances and angles free of
// the region's aspect ratio.
void FaceAdjustMeshRenderer::buildPositionTable(const detector::PointPair* landmarks, const FilterPoint& size,
                                                float out[kPositionEntries], float pitchDegrees, float yawDegrees,
                                                float angles[3]) {
    // Indices are those of the 95-point set (detector/src/LandmarkIndex.h).
    const auto P = [&](int i) { return landmarkPoint(landmarks, i); };
    // This is the full pixel distance over both axes; each use then divides by W or H, depending
    // on which extent the entry stands for.
    const auto d = [&](int a, int b) { return pointDistance(P(a), P(b)); };
    const auto m = [&](int a, int b) { return mid(P(a), P(b)); };
    const float W = size.x;
    const float H = size.y;
    // Fills two entries, i and i + 1, so the indices passed here and to put2 must step by two to
    // avoid overwriting a neighbour.
    const auto put = [&](int i, const FilterPoint& p) {
        out[i] = p.x / W;
        out[i + 1] = p.y / H;
    };
    const auto put2 = [&](int i, float x, float y) {
        out[i] = x;
        out[i + 1] = y;
    };

    const FilterPoint c = {(P(67).x + P(71).x + P(75).x + P(79).x) * 0.25f,
                           (P(67).y + P(71).y + P(75).y + P(79).y) * 0.25f};
    const float e = d(66, 65) / W;
    const FilterPoint nose55_63 = m(55, 63);
    const FilterPoint noseSides = m(56, 62);

    put2(0, d(39, 35) / W, d(41, 37) / H);
    put(2, P(43));
    put2(4, d(49, 45) / W, d(51, 47) / H);
    put(6, P(53));
    put(8, mid(P(59), nose55_63));
    put2(10, d(61, 57) / W, pointDistance(nose55_63, P(59)) / H);
    put(16, P(64));
    put2(18, static_cast<float>((d(61, 57) + d(62, 56)) * 0.5) / W, pointDistance(noseSides, P(59)) / H);
    put(20, m(57, 61));
    put(22, c);
    const float nearestContour = std::fmin(std::fmin(pointDistance(c, P(4)), pointDistance(c, P(5))),
                                           std::fmin(pointDistance(c, P(13)), pointDistance(c, P(14))));
    // Holds the nearest contour distance between 0.75 e and e. With e = 0.2, a distance of 0.18 is
    // kept, 0.1 rises to 0.15 and 0.3 drops to 0.2.
    out[24] = std::fmin(e, std::fmax(static_cast<float>(0.75 * e), nearestContour / W));
    // The smallest of three lengths wins, so this extent stays short of landmark 9 (at most 0.9 of
    // the way) and does not pass landmark 59.
    out[25] = std::fmin(d(77, 69) / H,
                        std::fmin(static_cast<float>(0.9 * pointDistance(c, P(9))), pointDistance(c, P(59))) / H);
    put2(26, e / 3.0f, d(2, 8) / H);
    put2(28, e / 3.0f, d(16, 10) / H);
    put(30, m(4, 5));
    put(32, m(13, 14));
    put2(34, ang(P(1), P(8)), ang(P(10), P(17)));
    put(36, P(65));
    put(38, P(66));
    put2(40, static_cast<float>(0.5 * P(4).x + 0.5 * P(14).x) / W,
         static_cast<float>(0.6 * P(4).y + 0.4 * P(14).y) / H);
    put2(42, d(15, 3) / W, d(9, 59) / H);
    put2(44, d(19, 23) / W, d(21, 25) / H);
    // Sums two runs of eight landmarks, 19 to 26 and 27 to 34; the factor 0.125 below turns each
    // sum into a mean, so it must follow the loop count.
    FilterPoint browA = {0, 0}, browB = {0, 0};
    for (int i = 0; i < 8; ++i) {
        browA = {browA.x + P(19 + i).x, browA.y + P(19 + i).y};
        browB = {browB.x + P(27 + i).x, browB.y + P(27 + i).y};
    }
    put2(46, static_cast<float>(browA.x * 0.125) / W, static_cast<float>(browA.y * 0.125) / H);
    put2(48, d(27, 31) / W, d(29, 33) / H);
    put2(50, static_cast<float>(browB.x * 0.125) / W, static_cast<float>(browB.y * 0.125) / H);
    put2(52, d(0, 18) / W, static_cast<float>(1.1 * pointDistance(P(9), m(23, 31))) / H);
    put(54, m(1, 17));
    put2(56, d(2, 57) / W, d(1, 8) / H);
    // Moves a jaw midpoint 7 percent of the way to noseSides: a jaw x of 0.5 and a nose x of 0.4
    // give 0.493.
    const auto towardNose = [&](const FilterPoint& jaw, int i) {
        put2(i, static_cast<float>(0.93 * jaw.x / W + 0.07 * noseSides.x / W),
             static_cast<float>(0.93 * jaw.y / H + 0.07 * noseSides.y / H));
    };
    towardNose(m(4, 5), 58);
    put2(60, d(16, 61) / W, d(16, 10) / H);
    towardNose(m(13, 14), 62);
    put(64, noseSides);
    put2(66, ang(P(2), P(8)), ang(P(10), P(16)));

    // Yaw correction: the point above the contour ends, shifted toward the side
    // that turns away.
    const float yawRad = static_cast<float>(yawDegrees * kPi<double> / 180.0);
    // The clamp keeps cosT above 0.67, so the divisions by it below stay bounded.
    const float t = std::fmin(kYawBound, std::fmax(-kYawBound, yawRad));
    // Maps the clamped yaw to 0..1: no yaw gives 0.5, the negative bound 0 and the positive bound
    // 1.
    const float s = (t + kYawBound) / kYawSpan;
    const float cosT = std::cos(t);
    const FilterPoint ends = m(0, 18);
    const FilterPoint lower = mid(P(15), P(3));
    // Points from the lower contour pair to the contour ends, 1.5 times as long: with ends at y =
    // 400 and lower at y = 500, v.y is -150 and the lifted points lie around y = 250.
    const FilterPoint v = {static_cast<float>((ends.x - lower.x) * 1.5), static_cast<float>((ends.y - lower.y) * 1.5)};
    const FilterPoint a = {P(0).x + v.x, P(0).y + v.y};
    const FilterPoint b = {P(18).x + v.x, P(18).y + v.y};
    // Without yaw this is the midpoint of a and b. With a.x = 100 and b.x = 300 it moves from 200
    // to about 151 at the positive bound and 249 at the negative one.
    const float X = s * (b.x + (a.x - b.x) / cosT * 0.5f) + (1 - s) * (a.x + (b.x - a.x) / cosT * 0.5f);
    // No cosine here: both terms are the midpoint, so Y does not depend on yaw beyond rounding.
    const float Y = s * (b.y + (a.y - b.y) * 0.5f) + (1 - s) * (a.y + (b.y - a.y) * 0.5f);
    // Dividing by cosT widens the foreshortened face again, by up to about 1.49 at the bound.
    put2(68, d(0, 18) / W / cosT, pointDistance(lower, ends) / H);
    put2(70, X / W, Y / H);

    put2(72, d(0, 35) / W, d(0, 2) / H);
    put(74, m(0, 1));
    put2(76, d(18, 45) / W, d(18, 16) / H);
    put(78, m(18, 17));
    put2(80, ang(P(0), P(2)), ang(P(16), P(18)));
    // Same width as entry 72, but the height reaches down to landmark 3 instead of 2; entries 88
    // and 89 do the same on the other side.
    put2(82, d(0, 35) / W, d(0, 3) / H);
    put(84, P(1));
    put2(86, ang(P(0), P(3)), ang(P(15), P(18)));
    put2(88, d(18, 45) / W, d(18, 15) / H);
    put(90, P(17));

    angles[0] = static_cast<float>(pitchDegrees * kPi<double> / 180.0);
    // This yaw is the unclamped one; the bound applies only to the correction above.
    angles[1] = yawRad;
    // Measured in pixels from landmark 43 to 53, so it is 0 when both are level and 53 has the
    // larger x.
    angles[2] = std::atan2(P(53).y - P(43).y, P(53).x - P(43).x);
}

}  // namespace nuvik
