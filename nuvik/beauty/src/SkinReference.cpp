#include "nuvik/beauty/src/SkinReference.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

#include "nuvik/detector/src/LandmarkIndex.h"
#include "nuvik/detector/src/LandmarkMath.h"

namespace nuvik {

namespace {

namespace lm = detector::lm;
using detector::Point2f;

// Patch radius against the distance of the eye centres.
constexpr float kPatchRadius = 0.12f;
// Where a face's colour holds, against the same distance.
constexpr float kFaceRadius = 1.5f;
// The landmarks a face's own room is taken from: those placed on the
// tracker's points, before the extrapolated upper face.
constexpr int kRoomPoints = lm::UPPER_FACE_A;
// Samples per patch side at most: the estimate costs the same for any face size.
constexpr float kSamplesAcross = 12.0f;
// Room for every sample of a patch: 13 a side, with one to spare for rounding.
constexpr size_t kMaxSamples = 14 * 14;
// Luma quantiles a patch keeps.
constexpr float kLowQuantile = 0.25f;
constexpr float kHighQuantile = 0.85f;
// A patch that differs from the middle one by more than this (sum of R, G,
// B) lies on something else: hair, a hand, paint. Cheeks lit warm on one
// side and blue on the other stay within it, so both halves count as skin.
constexpr float kOutlier = 0.6f;
// Share of the way a new measurement moves the kept colour, and how many
// frames without faces keep the last ones.
constexpr float kFollow = 0.3f;
constexpr uint32_t kKeepWithout = 30;
// The shader's nearness: full within 1.3 radii of a face (1.69 / 1.92 below
// kNearFull), none beyond 1.9 (3.61 / 1.92).
constexpr float kNearFade = 1.92f;
constexpr float kNearFull = 1.88f;
// Radii where the nearness ends: sqrt(kNearFade * kNearFull) = 1.89989,
// rounded up so that a bounded reach stays inside its bound.
constexpr float kNearEnd = 1.9f;
// The shader's scale of the colour differences.
constexpr float kHueScale = 10.0f;
// Share of the spread of a face's patches' redness that its red bound lies
// above the plane through them, and how far above the reddest patch it may
// reach (units of the shader's scaled colour differences): a cheek's own
// pixels are redder than its patch's colour, whose middle levels leave out
// the redder shading, and a smile or a blush warms the cheek's apple beyond
// the patch; the lips stay out by their place.
constexpr float kRedMargin = 0.35f;
constexpr float kRedAboveReddest = 0.3f;
// The face's outline: its sides this many times half the extent across it
// of its contour and of its eyes' outer corners each grown by kCheekReach
// eye distances; its forehead's top this many nose lengths (bridge to the
// nose's lower edge) above the eyes, where a hairline lies on most faces;
// below the eyes its sides close in along an ellipse that ends this many
// times the chin's distance from the eyes down; a feature's ellipse this
// many times the half extent of its landmarks.
constexpr float kSideReach = 1.1f;
constexpr float kCheekReach = 0.35f;
constexpr float kTopReach = 1.65f;
constexpr float kChinReach = 1.25f;
constexpr float kFeatureReach = 1.15f;
// The nose's ellipse this many times the half extent of its wings, lower
// edge and tip: the wings' creases beside it lie within.
constexpr float kNoseReach = 1.3f;
// The hold on the nose, kNoseRamp (1 - r²) for r the place against its
// ellipse: full within 0.77 of it, none beyond it.
constexpr float kNoseRamp = 2.5f;
// Skin returns past a feature's ellipse over at least this many eye
// distances, so that tracker noise of a pixel moves its weight by little.
constexpr float kFeather = 0.1f;
// Where a side's skin ends for tone (toneSide): steps from the cheek's
// patch to the outline's side, the first step judged, rows (eye distances
// up the face from the patch, from the eye's level to the mouth's), the
// half width of each row's box mean (eye distances), the squared distance
// from the cheek's hue (the shaders' scaled colour differences) from which a
// row leaves the skin (fully one further out), the share of rows off
// the skin that ends it, the level against the cheek's above which a row is
// off (hair lit brighter than the skin), how much sooner yellower counts,
// and the least share of the way out where the bound may lie.
constexpr int kSideSteps = 16;
constexpr int kSideFirst = 4;
constexpr float kSideRows[] = {-0.15f, 0.0f, 0.15f, 0.3f, 0.45f};
constexpr float kSideBox = 0.02f;
constexpr float kSideHue = 1.5f;
constexpr float kSideOff = 0.7f;
constexpr float kBrighter = 1.25f;
constexpr float kYellower = 1.667f;
constexpr float kSideFloor = 0.4f;
// The factor on U never puts tone's bound nearer the outline's middle than
// 1 / (1 + kSideMostIn) of its own reach.
constexpr float kSideMostIn = 1.5f;
// Uniform rows of the outline (see skin_likelihood.glsl), and the root of
// its ramp: the face's nearness 3.333 * (1 - r²) for r its place against
// the bound (full within 0.84 of it). A feature's distance is k * (r² - 1)
// for r its place against the feature's ellipse, full from 1.18 radii on (k
// 2.5) or, on a small ellipse, from kFeather eye distances past it.
constexpr size_t kOutlineRow = 10;
const float kRootInside = std::sqrt(3.333f);
constexpr float kSteepestRamp = 2.5f;

// The ramp k of a feature whose smaller radius is radius pixels: k (r² - 1)
// reaches 1 feather pixels past the ellipse.
float featureRamp(float radius, float feather) {
    return std::min(kSteepestRamp, radius / (2.0f * std::max(feather, 0.5f)));
}

using detector::pointAt;
Point2f mean3(Point2f a, Point2f b, Point2f c) { return {(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f}; }

using Rgb = std::array<float, 3>;

float lumaOf(const uint8_t* p, int redIndex) {
    return (0.299f * float(p[redIndex]) + 0.587f * float(p[1]) + 0.114f * float(p[2 - redIndex])) / 255.0f;
}

// The colour of the pixel at p (0..1), red at byte redIndex.
Rgb rgbOf(const uint8_t* p, int redIndex) {
    return {float(p[redIndex]) / 255.0f, float(p[1]) / 255.0f, float(p[2 - redIndex]) / 255.0f};
}

// Mean colour of the middle luma levels of a disc, and their grain: the
// median step of luma to the next pixel right plus down, against the
// colour's level; false when none of the disc is on the frame.
bool patchColour(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride, int redIndex,
                 Point2f centre, float radius, Rgb& colour, float& grain) {
    struct Sample {
        float luma;
        float step;
        Rgb rgb;
    };
    // On the stack: the measurement runs every frame.
    std::array<Sample, kMaxSamples> samples;
    size_t count = 0;
    const float step = std::max(1.0f, 2.0f * radius / kSamplesAcross);
    for (float dy = -radius; dy <= radius; dy += step) {
        for (float dx = -radius; dx <= radius; dx += step) {
            const float x = std::floor(centre.x + dx), y = std::floor(centre.y + dy);
            if (count == kMaxSamples || dx * dx + dy * dy > radius * radius ||
                !(x >= 0 && y >= 0 && x < float(width) && y < float(height))) {
                continue;
            }
            const uint8_t* p = pixels + size_t(y) * stride + size_t(x) * 4;
            const Rgb rgb = rgbOf(p, redIndex);
            const float luma = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
            // The frame's last column and row step back instead.
            const uint8_t* right = x + 1 < float(width) ? p + 4 : p - (width > 1 ? 4 : 0);
            const uint8_t* down = y + 1 < float(height) ? p + stride : p - (height > 1 ? stride : 0);
            const float step = std::fabs(lumaOf(right, redIndex) - luma) + std::fabs(lumaOf(down, redIndex) - luma);
            samples[count++] = {luma, step, rgb};
        }
    }
    if (count == 0) return false;
    std::sort(samples.begin(), samples.begin() + count,
              [](const Sample& a, const Sample& b) { return a.luma < b.luma; });
    const size_t first = size_t(float(count) * kLowQuantile);
    const size_t last = std::max(first + 1, size_t(float(count) * kHighQuantile));
    colour = {0, 0, 0};
    float level = 0;
    for (size_t i = first; i < last; ++i) {
        for (int c = 0; c < 3; ++c) colour[c] += samples[i].rgb[c] / float(last - first);
        level += samples[i].luma / float(last - first);
    }
    // The median step of those levels: a strand of hair or a fold across the
    // patch moves it by little.
    const auto middle = samples.begin() + std::ptrdiff_t(first + (last - first) / 2);
    std::nth_element(samples.begin() + std::ptrdiff_t(first), middle, samples.begin() + std::ptrdiff_t(last),
                     [](const Sample& a, const Sample& b) { return a.step < b.step; });
    grain = middle->step / std::max(level, 1e-3f);
    return true;
}

// As the shader's skinFeatures: the level and the colour differences against it.
struct Features {
    float luma, cb, cr;
};
Features featuresOf(const Rgb& c) {
    const float luma = std::max(0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2], 0.04f);
    return {luma, (c[2] - luma) * 0.564f / luma, (c[0] - luma) * 0.713f / luma};
}

float difference(const Rgb& a, const Rgb& b) {
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

// A face's red bound over the frame: the plane through its patches' red
// differences (exact at each patch), so that on a face lit warm from one side
// and cool from the other each half is judged by its own cheek. With two
// patches it rises along the line between them, with one it is flat, and so
// it is where three lie nearly in a line.
struct RedPlane {
    float atCentre, perX, perY;
};

RedPlane redPlane(const SkinPatch& p, const float reds[3]) {
    float u[3], v[3];
    for (int i = 0; i < p.count; ++i) u[i] = p.places[size_t(i)][0] - p.x, v[i] = p.places[size_t(i)][1] - p.y;
    if (p.count == 3) {
        const float du1 = u[1] - u[0], dv1 = v[1] - v[0], du2 = u[2] - u[0], dv2 = v[2] - v[0];
        const float det = du1 * dv2 - du2 * dv1;
        if (std::fabs(det) > 0.01f * p.radius * p.radius) {
            const float dr1 = reds[1] - reds[0], dr2 = reds[2] - reds[0];
            const float perX = (dr1 * dv2 - dr2 * dv1) / det, perY = (du1 * dr2 - du2 * dr1) / det;
            return {reds[0] - perX * u[0] - perY * v[0], perX, perY};
        }
    }
    if (p.count >= 2) {
        const float du = u[1] - u[0], dv = v[1] - v[0], length2 = du * du + dv * dv;
        if (length2 > 0.01f * p.radius * p.radius) {
            const float along = (reds[1] - reds[0]) / length2;
            return {reds[0] - along * (du * u[0] + dv * v[0]), along * du, along * dv};
        }
    }
    return {*std::max_element(reds, reds + p.count), 0.0f, 0.0f};
}

// How far from the nose tip (x, y in frame pixels) a face's skin may reach:
// to the edge of its landmarks' and its box's extent grown by the extent's
// larger side, one face width. On real faces the eyes' radius stays inside
// it; a degenerate face (eyes far apart, the rest collapsed) would otherwise
// reach beyond it.
float faceRoom(const SkinFace& face, Point2f nose, float sx, float sy) {
    const detector::PointPair* p = face.points;
    float x0 = p[0][0], x1 = x0, y0 = p[0][1], y1 = y0;
    for (int i = 1; i < kRoomPoints; ++i) {
        x0 = std::min(x0, p[i][0]), x1 = std::max(x1, p[i][0]);
        y0 = std::min(y0, p[i][1]), y1 = std::max(y1, p[i][1]);
    }
    const auto& box = face.box;
    if (box[2] > 0 && box[3] > 0) {
        x0 = std::min(x0, box[0]), x1 = std::max(x1, box[0] + box[2]);
        y0 = std::min(y0, box[1]), y1 = std::max(y1, box[1] + box[3]);
    }
    // The nose tip is one of the points: it lies inside the extent.
    const float inside =
        std::min(std::min(nose.x - x0 * sx, x1 * sx - nose.x), std::min(nose.y - y0 * sy, y1 * sy - nose.y));
    return std::max((x1 - x0) * sx, (y1 - y0) * sy) + inside;
}

// Where a side's skin ends, for tone: strands of blond or light brown hair
// hanging over a turned face's far cheek lie inside the tracker's contour
// (its far points fall on them) and match the span of all faces' skin, yet
// not the colour of that cheek itself. Walking out from the cheek's patch
// (centre, frame pixels) toward the outline's side, rows from the eye's
// level to the mouth's are read at each step (a small box mean each), and
// the skin ends where most rows have left the cheek's hue or grown much
// brighter (hair, a lit wall) for two steps running; darker rows count as
// skin (a turned cheek's shading). Answers the factor on U that puts tone's
// bound there (0: the outline's own bound), never further in than
// kSideFloor of the way out from the patch.
float toneSide(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride, int redIndex,
               const SkinOutline& o, Point2f centre, int side, float eyes) {
    Rgb cheek;
    float grain = 0;
    if (!patchColour(pixels, width, height, stride, redIndex, centre, kPatchRadius * eyes, cheek, grain)) return 0;
    const Features reference = featuresOf(cheek);
    const float uc = (centre.x - o.x) * o.rightX + (centre.y - o.y) * o.rightY;
    const float vc = (centre.x - o.x) * o.upX + (centre.y - o.y) * o.upY;
    const float edge = o.face.u + (side ? o.face.ru : -o.face.ru);
    const float box = kSideBox * eyes;
    // Share of the rows off the cheek's skin at step i.
    const auto offAt = [&](int i) {
        const float u = uc + (edge - uc) * float(i) / float(kSideSteps);
        float off = 0;
        for (const float dv : kSideRows) {
            const float v = vc + dv * eyes;
            const float x = o.x + u * o.rightX + v * o.upX, y = o.y + u * o.rightY + v * o.upY;
            Rgb mean{0, 0, 0};
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const float px = std::floor(x + float(dx) * box), py = std::floor(y + float(dy) * box);
                    if (!(px >= 0 && py >= 0 && px < float(width) && py < float(height))) continue;
                    const Rgb c = rgbOf(pixels + size_t(py) * stride + size_t(px) * 4, redIndex);
                    for (int k = 0; k < 3; ++k) mean[k] += c[k];
                    ++n;
                }
            }
            // Off the frame counts as off the skin.
            if (n == 0) {
                off += 1.0f;
                continue;
            }
            for (float& c : mean) c /= float(n);
            const Features f = featuresOf(mean);
            // Yellower counts sooner than bluer, as the shaders judge it.
            const float cb = (f.cb - reference.cb) * kHueScale * (f.cb < reference.cb ? kYellower : 1.0f);
            const float cr = (f.cr - reference.cr) * kHueScale;
            const float hue = std::clamp(cb * cb + cr * cr - kSideHue, 0.0f, 1.0f);
            off += std::max(hue, std::clamp((f.luma / reference.luma - kBrighter) * 2.5f, 0.0f, 1.0f));
        }
        return off / float(std::size(kSideRows));
    };
    float last = offAt(kSideFirst - 1), here = offAt(kSideFirst);
    for (int i = kSideFirst; i < kSideSteps; ++i) {
        const float next = offAt(i + 1);
        if (here >= kSideOff && next >= kSideOff) {
            // A cheek whose colour leaves its patch's from the first step on
            // (light across it, a hand) shows no end of its skin.
            if (last >= kSideOff) return 0;
            // Between the last step on the skin and this one, where the share crosses kSideOff.
            const float t = (float(i) - (here - kSideOff) / (here - last)) / float(kSideSteps);
            const float end = uc + (edge - uc) * std::max(t, kSideFloor);
            // A patch on the far side of the outline's middle (a face turned
            // far over) moves no bound.
            const float factor = (edge - o.face.u) / (end - o.face.u) - 1.0f;
            return std::isfinite(factor) ? std::clamp(factor, 0.0f, kSideMostIn) : 0.0f;
        }
        last = here, here = next;
    }
    return 0;
}

}  // namespace

SkinOutline skinOutline(const detector::PointPair* p, float sx, float sy) {
    const auto at = [&](int i) { return Point2f{p[i][0] * sx, p[i][1] * sy}; };
    const Point2f a = at(lm::EYE_A_CENTRE), b = at(lm::EYE_B_CENTRE);
    const float eyes = std::hypot(b.x - a.x, b.y - a.y);
    SkinOutline o{};
    o.x = (a.x + b.x) * 0.5f, o.y = (a.y + b.y) * 0.5f;
    o.rightX = (b.x - a.x) / eyes, o.rightY = (b.y - a.y) / eyes;
    // Up is across the eyes toward the brows, whichever way the face is seen.
    o.upX = o.rightY, o.upY = -o.rightX;
    const Point2f brows = at(lm::BROW_CENTRE), chin = at(lm::CHIN);
    if ((brows.x - chin.x) * o.upX + (brows.y - chin.y) * o.upY < 0) o.upX = -o.upX, o.upY = -o.upY;
    // The ellipse in the box of landmarks [first, last], widened by reach.
    const auto around = [&](std::initializer_list<std::array<int, 2>> ranges, float reach) {
        float u0 = 1e30f, u1 = -1e30f, v0 = 1e30f, v1 = -1e30f;
        for (const auto& [first, last] : ranges) {
            for (int i = first; i <= last; ++i) {
                const Point2f q = at(i);
                const float u = (q.x - o.x) * o.rightX + (q.y - o.y) * o.rightY;
                const float v = (q.x - o.x) * o.upX + (q.y - o.y) * o.upY;
                u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
            }
        }
        return SkinEllipse{(u0 + u1) * 0.5f, (v0 + v1) * 0.5f, std::max((u1 - u0) * 0.5f * reach, 1.0f),
                           std::max((v1 - v0) * 0.5f * reach, 1.0f)};
    };
    // The tracker places a turned face's far contour where the jaw would lie
    // behind the cheek, inside the face as the image shows it: each side
    // reaches at least kCheekReach eye distances past its eye's outer corner.
    const auto across = [&](int i) { return (at(i).x - o.x) * o.rightX + (at(i).y - o.y) * o.rightY; };
    float u0 = across(lm::EYE_A_OUTER) - kCheekReach * eyes, u1 = across(lm::EYE_B_OUTER) + kCheekReach * eyes;
    for (int i = lm::CONTOUR; i <= lm::CONTOUR_B_END; ++i) u0 = std::min(u0, across(i)), u1 = std::max(u1, across(i));
    const Point2f bridge = at(lm::BRIDGE_CENTRE), nose = at(lm::NOSE_LOWER_CENTRE);
    // A face pitched far over foreshortens its nose, not its forehead as much.
    const float noseLength = std::max(std::hypot(nose.x - bridge.x, nose.y - bridge.y), 0.5f * eyes);
    o.face = {(u0 + u1) * 0.5f, 0.0f, (u1 - u0) * 0.5f * kSideReach, kTopReach * noseLength};
    o.feather = kFeather * eyes;
    // At least the reach up, so that the shader finds V's larger side by a maximum.
    o.down = std::max(kChinReach * std::max((o.x - chin.x) * o.upX + (o.y - chin.y) * o.upY, 0.5f * eyes), o.face.rv);
    o.mouth = around({{lm::MOUTH_CORNER_A, lm::UPPER_LIP_INNER + 2}}, kFeatureReach);
    o.nose = around({{lm::NOSE_SIDE_A, lm::NOSE_SIDE_B}, {lm::NOSE_TIP, lm::NOSE_TIP}}, kNoseReach);
    for (int side = 0; side < 2; ++side) {
        const int brow = side == 0 ? lm::BROW_A : lm::BROW_B, eye = side == 0 ? lm::EYE_A : lm::EYE_B;
        o.eyes[size_t(side)] =
            around({{brow, brow + lm::BROW_RING_SIZE - 1}, {eye, eye + lm::EYE_RING_SIZE - 1}}, kFeatureReach);
    }
    return o;
}

OutlineBound outlineBound(const SkinOutline& o) {
    // Radii of at least a pixel: an outline that was never measured stays finite.
    const float across = std::max(o.face.ru, 1.0f), down = std::max(o.down, 1.0f);
    const auto affine = [&](float ax, float ay, float centre, float radius) {
        const float scale = kRootInside / radius;
        return std::array<float, 3>{ax * scale, ay * scale, -(o.x * ax + o.y * ay + centre) * scale};
    };
    return {affine(o.rightX, o.rightY, o.face.u, across), affine(o.upX, o.upY, o.face.v, down),
            down / std::max(o.face.rv, 1.0f)};
}

bool skinPatchCentres(const detector::PointPair* p, Point2f centres[3]) {
    centres[0] = mean3(pointAt(p, lm::EYE_A + lm::EYE_LOWER_MID), pointAt(p, lm::NOSE_LOWER),
                       pointAt(p, lm::CONTOUR + 3));
    centres[1] = mean3(pointAt(p, lm::EYE_B + lm::EYE_LOWER_MID), pointAt(p, lm::NOSE_LOWER_B_END),
                       pointAt(p, lm::CONTOUR + 15));
    const Point2f brows = pointAt(p, lm::BROW_CENTRE), top = pointAt(p, lm::FOREHEAD_CENTRE);
    centres[2] = {brows.x + (top.x - brows.x) * 0.3f, brows.y + (top.y - brows.y) * 0.3f};
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(centres[i].x) || !std::isfinite(centres[i].y)) return false;
    }
    return true;
}

void measureSkin(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride, int redIndex,
                 const std::vector<SkinFace>& faces, std::vector<SkinPatch>& out) {
    out.clear();
    for (const SkinFace& face : faces) {
        Point2f centres[3];
        if (!face.points || !(face.detectWidth > 0) || !(face.detectHeight > 0) ||
            !skinPatchCentres(face.points, centres)) {
            continue;
        }
        const float sx = float(width) / face.detectWidth, sy = float(height) / face.detectHeight;
        const Point2f eyeA = pointAt(face.points, lm::EYE_A_CENTRE), eyeB = pointAt(face.points, lm::EYE_B_CENTRE);
        const float eyes = std::hypot((eyeA.x - eyeB.x) * sx, (eyeA.y - eyeB.y) * sy);
        if (!(eyes >= 4.0f) || !std::isfinite(eyes)) continue;
        Rgb patches[3];
        float grains[3];
        Point2f places[3];
        int found = 0;
        for (const Point2f& c : centres) {
            places[found] = {c.x * sx, c.y * sy};
            found += patchColour(pixels, width, height, stride, redIndex, places[found], kPatchRadius * eyes,
                                 patches[found], grains[found]);
        }
        if (found == 0) continue;
        // The patches that agree with the one nearest to the others.
        int middle = 0;
        float best = 1e9f;
        for (int i = 0; i < found; ++i) {
            float d = 0;
            for (int j = 0; j < found; ++j) d += difference(patches[i], patches[j]);
            if (d < best) {
                best = d;
                middle = i;
            }
        }
        SkinPatch skin{};
        for (int i = 0; i < found; ++i) {
            if (difference(patches[i], patches[middle]) <= kOutlier) {
                skin.places[size_t(skin.count)] = {places[i].x, places[i].y};
                skin.colours[size_t(skin.count++)] = patches[i];
                skin.grain += grains[i];
            }
        }
        skin.grain /= float(skin.count);
        const Point2f nose = pointAt(face.points, lm::NOSE_TIP);
        skin.x = nose.x * sx, skin.y = nose.y * sy;
        skin.radius = std::min(kFaceRadius * eyes, faceRoom(face, {skin.x, skin.y}, sx, sy) / kNearEnd);
        skin.outline = skinOutline(face.points, sx, sy);
        for (int side = 0; side < 2; ++side) {
            skin.toneSides[size_t(side)] = toneSide(pixels, width, height, stride, redIndex, skin.outline,
                                                    {centres[side].x * sx, centres[side].y * sy}, side, eyes);
        }
        skin.id = face.id;
        out.push_back(skin);
    }
}

void SkinReference::update(const std::vector<SkinPatch>& measured) {
    if (measured.empty()) {
        if (++framesWithout_ > kKeepWithout) patches_.clear();
        return;
    }
    framesWithout_ = 0;
    next_.assign(measured.begin(), measured.end());
    for (SkinPatch& patch : next_) {
        // The kept face that this one continues: the nearest within its radius.
        const SkinPatch* kept = nullptr;
        float nearest = patch.radius;
        for (const SkinPatch& old : patches_) {
            const float d = std::hypot(old.x - patch.x, old.y - patch.y);
            if (d < nearest) {
                nearest = d;
                kept = &old;
            }
        }
        if (kept && kept->count == patch.count) {
            patch.grain = kept->grain + (patch.grain - kept->grain) * kFollow;
            for (size_t side = 0; side < 2; ++side) {
                float& factor = patch.toneSides[side];
                factor = kept->toneSides[side] + (factor - kept->toneSides[side]) * kFollow;
            }
            for (int i = 0; i < patch.count; ++i) {
                for (int c = 0; c < 3; ++c) {
                    patch.colours[i][c] = kept->colours[i][c] + (patch.colours[i][c] - kept->colours[i][c]) * kFollow;
                }
            }
        }
    }
    patches_.swap(next_);
}

void SkinReference::reset() {
    patches_.clear();
    framesWithout_ = 0;
}

std::array<float, kSkinUniformFloats> SkinReference::uniform(uint32_t width, uint32_t height) const {
    std::array<float, kSkinUniformFloats> values{};
    if (patches_.empty()) return values;
    // Row r of face k at [r * 4 + k]: its place, reach and nearness offset.
    for (size_t k = 0; k < kMaxSkinFaces; ++k) {
        values[12 + k] = -1.0f;  // past the last face: never near
    }
    for (size_t k = 0; k < std::min(patches_.size(), kMaxSkinFaces); ++k) {
        const SkinPatch& p = patches_[k];
        values[k] = p.x, values[4 + k] = p.y;
        values[8 + k] = 1.0f / (kNearFade * p.radius * p.radius);
        values[12 + k] = kNearFull;
        // The face's frame in units of its bounds, each affine in the
        // pixel's place: U = (u - face.u) / face.ru across, V = v / down up,
        // both times the root of the outline's ramp so that the shader's
        // nearness is 3.333 - U² - V² (V above the eyes taken down / face.rv
        // times larger, so there the bound is face.rv).
        const SkinOutline& o = p.outline;
        const auto row = [&](size_t r) -> float& { return values[(kOutlineRow + r) * 4 + k]; };
        const OutlineBound bound = outlineBound(o);
        for (size_t i = 0; i < 3; ++i) row(i) = bound.across[i], row(3 + i) = bound.up[i];
        row(15) = bound.top;
        const float across = std::max(o.face.ru, 1.0f), down = std::max(o.down, 1.0f);
        // The mouth's ellipse from U and V, times the root of its ramp: X = U
        // * scale + offset, the same for Y. A feature's ramp follows its size.
        const auto ellipseScales = [&](float ru, float rv, float& su, float& sv, size_t rampRow, float ramp = 0) {
            ru = std::max(ru, 1.0f), rv = std::max(rv, 1.0f);
            if (!(ramp > 0)) ramp = featureRamp(std::min(ru, rv), o.feather);
            row(rampRow) = ramp;
            su = std::sqrt(ramp) / ru, sv = std::sqrt(ramp) / rv;
        };
        // An ellipse's terms (rows first to first + 3, ramp at rampRow).
        const auto ellipseRows = [&](const SkinEllipse& e, size_t first, size_t rampRow, float ramp = 0) {
            float su = 0, sv = 0;
            ellipseScales(e.ru, e.rv, su, sv, rampRow, ramp);
            row(first) = across / kRootInside * su, row(first + 1) = (o.face.u - e.u) * su;
            row(first + 2) = down / kRootInside * sv, row(first + 3) = (o.face.v - e.v) * sv;
        };
        ellipseRows(o.mouth, 6, 16);
        // The nose's in the rows past the skin's judgement.
        ellipseRows(o.nose, kSkinColorRows - kOutlineRow, kSkinColorRows + 4 - kOutlineRow, kNoseRamp);
        // Tone's sides in the rows past the noses'.
        for (size_t side = 0; side < 2; ++side) {
            row(kSkinColorRows + kSkinNoseRows + side - kOutlineRow) = p.toneSides[side];
        }
        float su = 0, sv = 0;
        // The eyes' as one pair mirrored about their middle (c), each d from
        // it, with the larger radii of the two: X = |U * scale + offset| - d.
        const SkinEllipse &a = o.eyes[0], &b = o.eyes[1];
        const float c = (a.u + b.u) * 0.5f, d = std::fabs(b.u - a.u) * 0.5f;
        ellipseScales(std::max(a.ru, b.ru), std::max(a.rv, b.rv), su, sv, 17);
        row(10) = across / kRootInside * su, row(11) = (o.face.u - c) * su, row(12) = -d * su;
        row(13) = down / kRootInside * sv, row(14) = (o.face.v - (a.v + b.v) * 0.5f) * sv;
    }
    // The span of all faces' colours, from the darkest to the brightest, the
    // least to the most blue and red; found without a list, as it runs every
    // frame.
    Features low{}, high{};
    bool any = false;
    for (size_t k = 0; k < patches_.size(); ++k) {
        const SkinPatch& p = patches_[k];
        float reds[3];
        for (int i = 0; i < p.count; ++i) {
            const Features f = featuresOf(p.colours[size_t(i)]);
            low = any ? Features{std::min(low.luma, f.luma), std::min(low.cb, f.cb), std::min(low.cr, f.cr)} : f;
            high = any ? Features{std::max(high.luma, f.luma), std::max(high.cb, f.cb), std::max(high.cr, f.cr)} : f;
            any = true;
            reds[i] = f.cr * kHueScale;
        }
        if (k < kMaxSkinFaces) {
            const RedPlane plane = redPlane(p, reds);
            // A little above the plane (a cheek's own redness varies around
            // its mean), and never more than kRedAboveReddest above the
            // reddest patch, so the plane's rise from a pale forehead to warm
            // cheeks does not carry on into the lips.
            const auto [least, most] = std::minmax_element(reds, reds + p.count);
            values[24 + k] = *most + kRedAboveReddest;
            values[28 + k] = plane.atCentre + kRedMargin * (*most - *least);
            values[32 + k] = plane.perX, values[36 + k] = plane.perY;
        }
    }
    if (!any) return {};
    values[16] = low.cb * kHueScale, values[17] = high.cb * kHueScale;
    values[18] = low.cr * kHueScale;
    float grain = 0;
    for (const SkinPatch& p : patches_) grain += p.grain / float(patches_.size());
    values[19] = grain;
    values[20] = 3.333f / low.luma, values[21] = 2.0f / high.luma;
    values[22] = float(width), values[23] = float(height);
    return values;
}

}  // namespace nuvik
