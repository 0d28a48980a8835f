// The cosmetic values through the C interface on the bundled photo with its
// real landmarks (smiling, the teeth show), and on two copies side by side:
// what changes, where, and that nothing outside the face meshes does.
// Before and after pictures land in the test build tree.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumora_engine.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/beauty/src/cosmetic/FaceOffMesh.h"
#include "nuvik/detector/src/FaceModelParam.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/detector/src/LandmarkIndex.h"
#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"
#include "tests/support/HostFaces.h"
#include "tests/support/EngineFixture.h"

namespace beauty_test {
namespace {

namespace lm = detector::lm;
namespace lm165 = detector::lm165;

// A position in pixels, with y growing downwards. It serves both the landmarks, converted back to
// frame pixels, and the regions picked by hand on the photo.
struct Point {
    double x, y;
};
using Polygon = std::vector<Point>;

EffectParam cosmetic(uint32_t type, float value) { return lumora_test::effect(LUMORA_EFFECT_COSMETIC | type, value); }

// The five types under test: 0 smooths skin, 1 fades wrinkles, 2 brightens the eyes, 4 lightens
// under the eyes and 7 whitens teeth. The numbers have gaps, so loop over this list and not over a
// range.
const uint32_t kTypes[] = {0, 1, 2, 4, 7};

// Every cosmetic value, at value for type (all five when type is -1) and 0
// otherwise: the engine keeps a value until the host changes it.
std::vector<EffectParam> only(int type, float value = 1.0f) {
    std::vector<EffectParam> params;
    // The types that are not asked for are sent as explicit zeros. Leaving them out would let a
    // value from an earlier run on the same handle leak into this one.
    for (uint32_t t : kTypes) params.push_back(cosmetic(t, type < 0 || int(t) == type ? value : 0.0f));
    return params;
}

const std::vector<EffectParam> kAllFive = only(-1);

using lumora_test::detectionSize;

// A face of the photo (image pixels), moved right by dx and changed by edit,
// as the host hands it over (detection-image pixels), with its 165 points in
// frame pixels.
struct PlacedFace {
    detector::TrackedFaceRecord record;
    std::vector<Point> mesh;
};

PlacedFace placeFace(int frameWidth, int frameHeight, float dx,
                     const std::function<void(detector::TrackedFaceRecord&)>& edit = nullptr) {
    detector::TrackedFaceRecord face = lumora_test::astronautFace();
    // The edit runs before the move and the scaling, so it works in the photo's own pixels
    // whatever the frame size or dx.
    if (edit) edit(face);
    const std::array<float, 2> det = detectionSize(frameWidth, frameHeight);
    // Each axis has its own factor, because truncating the detection size can make the two differ
    // slightly.
    const float sx = det[0] / frameWidth, sy = det[1] / frameHeight;
    for (auto& p : face.points) {
        // dx is in frame pixels and has to be added before scaling.
        p[0] = (p[0] + dx) * sx;
        p[1] *= sy;
    }
    face.box[0] = static_cast<int32_t>((face.box[0] + dx) * sx);
    face.box[1] = static_cast<int32_t>(face.box[1] * sy);
    // The last two box values are scaled but not moved by dx: they are a size, not a right and
    // bottom edge.
    face.box[2] = static_cast<int32_t>(face.box[2] * sx);
    face.box[3] = static_cast<int32_t>(face.box[3] * sy);
    // The 165 points are built from the record already scaled to detection pixels, with the spread
    // constant from the face mesh header, so that the test's mesh matches the one the engine
    // draws.
    const auto shape = detector::buildFaceShape(face, detector::SHAPE_FLAG_95 | detector::SHAPE_FLAG_165,
                                                nuvik::kFaceOffSpread);
    const detector::FaceShapePoint* set = shape->find(detector::SHAPE_165);
    PlacedFace placed{face, {}};
    for (int i = 0; i < lm165::COUNT; ++i) {
        // Dividing by the same factors brings the points back to frame pixels, where the image
        // checks work.
        placed.mesh.push_back({set->points[i][0] / sx, set->points[i][1] / sy});
    }
    return placed;
}

// Even-odd test: count the edges crossed by a ray going right from the point; an odd count means
// inside. For the square from 0 to 2 and the point (1, 1), only the edge at x = 2 is crossed. The
// corners have to be given in outline order.
bool inside(const Polygon& poly, double x, double y) {
    bool in = false;
    // j trails i and starts at the last corner, which closes the outline. With an empty polygon
    // the loop does not run and the answer is false.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        // Comparing both ends with the same strict test counts a shared corner once and skips
        // horizontal edges, so the division that follows never has a zero height.
        if ((poly[i].y > y) != (poly[j].y > y) &&
            x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x) {
            in = !in;
        }
    }
    return in;
}

Polygon polygonOf(const PlacedFace& face, std::initializer_list<int> indices) {
    Polygon poly;
    for (int i : indices) poly.push_back(face.mesh[i]);
    return poly;
}

// The pixels the mesh triangles can touch: every triangle, grown by two
// pixels for rasterisation and filtering.
std::vector<bool> meshCoverage(const std::vector<PlacedFace>& faces, int width, int height) {
    // One flag per pixel, row by row. The cast comes first so that the product is computed in
    // size_t.
    std::vector<bool> covered(size_t(width) * height, false);
    uint16_t indices[nuvik::kFaceOffIndices];
    nuvik::copyFaceOffTriangles(indices);
    for (const PlacedFace& face : faces) {
        for (int t = 0; t < nuvik::kFaceOffTriangles; ++t) {
            Polygon tri = {face.mesh[indices[3 * t]], face.mesh[indices[3 * t + 1]], face.mesh[indices[3 * t + 2]]};
            // The triangle is grown from its centroid: each corner moves 3 pixels outwards, which
            // moves the edges by less than that.
            const Point c = {(tri[0].x + tri[1].x + tri[2].x) / 3, (tri[0].y + tri[1].y + tri[2].y) / 3};
            for (Point& p : tri) {
                const double d = std::hypot(p.x - c.x, p.y - c.y);
                // A corner lying on the centroid has no direction to move in; the check avoids a
                // division by zero.
                if (d > 0) p = {p.x + (p.x - c.x) * 3.0 / d, p.y + (p.y - c.y) * 3.0 / d};
            }
            // The bounding box is clamped to the frame because mesh points can lie outside the
            // picture. For a triangle wholly outside, the lower bound exceeds the upper and the
            // loops do nothing.
            const int x0 = std::max(0, int(std::min({tri[0].x, tri[1].x, tri[2].x})));
            const int x1 = std::min(width - 1, int(std::max({tri[0].x, tri[1].x, tri[2].x})) + 1);
            const int y0 = std::max(0, int(std::min({tri[0].y, tri[1].y, tri[2].y})));
            const int y1 = std::min(height - 1, int(std::max({tri[0].y, tri[1].y, tri[2].y})) + 1);
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    // Pixels are tested at their centres, hence the 0.5. Flags are only ever set,
                    // so overlapping triangles and several faces simply add up.
                    if (inside(tri, x + 0.5, y + 0.5)) covered[size_t(y) * width + x] = true;
                }
            }
        }
    }
    return covered;
}

// The bytes are in blue, green, red order, so the weights are too. They add up to 1, which keeps
// the result in 0 to 255.
double luma(const uint8_t* bgra) { return 0.114 * bgra[0] + 0.587 * bgra[1] + 0.299 * bgra[2]; }

// CIE L* and b* of an sRGB colour (D65).
std::array<double, 2> lightnessAndYellow(const uint8_t* bgra) {
    // Undoes the sRGB transfer curve for one byte value, giving linear light from 0 to 1; the
    // darkest values use the straight part of the curve.
    const auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double r = linear(bgra[2]), g = linear(bgra[1]), b = linear(bgra[0]);
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    // The division by 1.089, the sum of the three factors, makes z equal 1 for white, as y already
    // is. Greys then have y = z and a b* of 0.
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.089;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    // White gives 116 - 16 = 100 for L*. A yellowish colour has less blue, so z drops below y and
    // b* becomes positive.
    return {116.0 * f(y) - 16.0, 200.0 * (f(y) - f(z))};
}

// Means over the pixels of a polygon.
struct RegionStats {
    // gradient is the mean step to the right and lower neighbours and stands for sharpness; detail
    // is a mean squared deviation and stands for fine texture. stats first uses the fields as sums
    // and divides them at the end.
    double luma = 0, lightness = 0, yellow = 0, gradient = 0, detail = 0;
};

RegionStats stats(const Image& image, const Polygon& poly) {
    RegionStats s;
    int n = 0;
    // The two-pixel margin keeps the 5 x 5 neighbourhood and the right and lower neighbours inside
    // the image. Region pixels in that margin are not counted.
    for (int y = 2; y < image.height - 2; ++y) {
        for (int x = 2; x < image.width - 2; ++x) {
            if (!inside(poly, x + 0.5, y + 0.5)) continue;
            const double c = luma(image.at(x, y));
            const auto lab = lightnessAndYellow(image.at(x, y));
            s.luma += c;
            s.lightness += lab[0];
            s.yellow += lab[1];
            s.gradient += std::abs(luma(image.at(x + 1, y)) - c) + std::abs(luma(image.at(x, y + 1)) - c);
            // Texture: the pixel against the mean of its 5 x 5 neighbourhood.
            double around = 0;
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) around += luma(image.at(x + dx, y + dy)) / 25.0;
            }
            s.detail += (c - around) * (c - around);
            ++n;
        }
    }
    // This has to be an EXPECT, since ASSERT macros cannot return from a function with a result.
    // The run goes on after a failure, so the division below uses at least 1.
    EXPECT_GT(n, 10) << "a region of a few pixels at least";
    for (double* v : {&s.luma, &s.lightness, &s.yellow, &s.gradient, &s.detail}) *v /= std::max(n, 1);
    return s;
}

// Both images need the same height: the rows are counted on the left one. The 4-pixel gap between
// them stays opaque white from the fill.
Image sideBySide(const Image& left, const Image& right) {
    Image out{uint16_t(left.width + right.width + 4), left.height, {}};
    out.bgra.assign(size_t(out.width) * out.height * 4, 255);
    for (int y = 0; y < left.height; ++y) {
        std::memcpy(out.at(0, y), left.at(0, y), size_t(left.width) * 4);
        std::memcpy(out.at(left.width + 4, y), right.at(0, y), size_t(right.width) * 4);
    }
    return out;
}

class CosmeticPhotoTest : public testing::Test {
protected:
    void SetUp() override { photo_ = readImage(resourcePath("samples/astronaut.png")); }
    void start(const Image& frame, const std::vector<PlacedFace>& faces) {
        info_ = ImageInfo{frame.width, frame.width, frame.height, frame.height, LUMORA_FORMAT_BGRA,
                          LUMORA_FORMAT_BGRA};
        const int result = lumora_engine_create_handle(&handle_, &info_, resourcePath("").c_str());
        LUMORA_SKIP_WITHOUT_OPENGL(result == LUMORA_ERROR_NO_RENDERER);
        ASSERT_EQ(result, LUMORA_OK);
        hand(faces);
    }
    void hand(const std::vector<PlacedFace>& faces) {
        std::vector<detector::TrackedFaceRecord> records;
        for (const PlacedFace& f : faces) records.push_back(f.record);
        records_ = lumora_test::hostRecords(records);
        lumora_engine_set_tracked_faces(records_.data(), static_cast<int>(faces.size()));
    }
    void TearDown() override {
        lumora_engine_set_tracked_faces(nullptr, 0);
        lumora_engine_destroy_handle(handle_);
        nuvik::sharedDefaultTexture() = BGFX_INVALID_HANDLE;
    }
    // The frame after the chain has settled: the first frames relink the
    // chain and detect the faces.
    Image run(const Image& input, const std::vector<EffectParam>& params) {
        Image out{input.width, input.height, std::vector<uint8_t>(input.bgra.size())};
        lumora_test::runSettled(handle_, info_, input.bgra.data(), out.bgra.data(), params);
        return out;
    }

    Image photo_;
    void* handle_ = nullptr;
    ImageInfo info_{};
    std::vector<uint8_t> records_;
};

// The largest change of any colour byte over the pixels where `where` is true.
int largestChange(const Image& a, const Image& b, const std::vector<bool>& where, bool value) {
    int largest = 0;
    for (size_t p = 0; p < where.size(); ++p) {
        // value picks the side of the mask: false measures the pixels outside it. Alpha is left
        // out, and the result is 0 when no pixel matches.
        if (where[p] != value) continue;
        for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(int(a.bgra[p * 4 + c]) - int(b.bgra[p * 4 + c])));
    }
    return largest;
}

TEST_F(CosmeticPhotoTest, EachValueChangesTheFaceMeshOnlyAndLeavesNoSeam) {
    // The sizes and pixel positions in these tests are written for a 512 x 512 photo.
    ASSERT_EQ(photo_.width, 512);
    const PlacedFace face = placeFace(512, 512, 0);
    start(photo_, {face});
    const Image untouched = run(photo_, {});
    // Without parameters the output equals the input byte for byte. That makes the photo itself a
    // usable baseline for the later comparisons.
    ASSERT_EQ(untouched.bgra, photo_.bgra);
    EXPECT_EQ(run(photo_, only(-1, 0.0f)).bgra, photo_.bgra) << "all values at 0";
    const std::vector<bool> mesh = meshCoverage({face}, 512, 512);
    // The mesh boundary, sampled just inside it.
    const Point tip = face.mesh[lm::NOSE_TIP];
    std::vector<size_t> boundary;
    // Walks the closed ring of outer mesh points; the modulo joins the last one to the first. Each
    // edge gets 64 samples.
    for (int k = 0; k < lm165::FRAME_SIZE; ++k) {
        const Point a = face.mesh[lm165::FRAME + k], b = face.mesh[lm165::FRAME + (k + 1) % lm165::FRAME_SIZE];
        for (int s = 0; s < 64; ++s) {
            const double t = s / 64.0;
            const double x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t;
            // Each sample moves 2 % of the way to the nose tip, which puts it just inside the
            // mesh, where an effect that does not fade out would show as a step.
            const double px = x + (tip.x - x) * 0.02, py = y + (tip.y - y) * 0.02;
            // The outer ring can reach past the photo, so samples outside it are dropped; the
            // assertion below makes sure enough remain.
            if (px >= 0 && py >= 0 && px < 512 && py < 512) boundary.push_back(size_t(py) * 512 + size_t(px));
        }
    }
    ASSERT_GT(boundary.size(), 100u);
    for (uint32_t type : kTypes) {
        SCOPED_TRACE(type);
        const Image out = run(photo_, only(int(type)));
        EXPECT_EQ(largestChange(untouched, out, mesh, false), 0) << "outside the mesh";
        EXPECT_GT(largestChange(untouched, out, mesh, true), 8) << "the face changed";
        int seam = 0;
        for (size_t p : boundary) {
            for (int c = 0; c < 3; ++c) seam = std::max(seam, std::abs(int(out.bgra[p * 4 + c]) - int(photo_.bgra[p * 4 + c])));
        }
        // A difference of one level is allowed, for rounding; two would already fail.
        EXPECT_LT(seam, 2) << "along the mesh boundary";
    }
    const Image all = run(photo_, kAllFive);
    EXPECT_EQ(largestChange(untouched, all, mesh, false), 0);
    EXPECT_TRUE(writeImage(buildTreePath("cosmetic-all-five.png"), sideBySide(photo_, all)));
}

TEST_F(CosmeticPhotoTest, TeethWhitenWhileTheMouthIsOpen) {
    const PlacedFace face = placeFace(512, 512, 0);
    start(photo_, {face});
    const Polygon opening = polygonOf(face, {65, 82, 81, 80, 66, 72, 73, 74});
    const RegionStats before = stats(photo_, opening);
    const RegionStats after = stats(run(photo_, only(7)), opening);
    // Means over the whole opening, gaps and tongue included; the whitening
    // changes a channel by a few levels at most, so that its rim shows no step.
    EXPECT_LT(after.yellow, before.yellow - 1) << "less yellow";
    EXPECT_GT(after.lightness, before.lightness + 1) << "lighter";

    // The inner lips moved together: nothing to whiten.
    hand({placeFace(512, 512, 0, [](detector::TrackedFaceRecord& f) {
        const float middle = (f.points[detector::host::LOWER_LIP_INNER + 2][1] +
                              f.points[detector::host::UPPER_LIP_INNER + 2][1]) * 0.5f;
        for (int i = detector::host::LOWER_LIP_INNER; i < detector::host::UPPER_LIP_INNER + 5; ++i) {
            f.points[i][1] = middle;
        }
    })});
    EXPECT_EQ(run(photo_, only(7)).bgra, photo_.bgra);
}

TEST_F(CosmeticPhotoTest, DeepSmoothingSmoothsSkinAndKeepsFeaturesAndTheEyeValuesWorkOnTheEyes) {
    const PlacedFace face = placeFace(512, 512, 0);
    start(photo_, {face});
    // Freckled skin below eye B, and the cheek below the under-eye band.
    const Polygon freckles = {{238, 112}, {250, 112}, {250, 122}, {238, 122}};
    // These two boxes are fixed photo pixels, 12 x 10 each, and belong to this one picture; the
    // regions below follow the landmarks.
    const Polygon cheek = {{240, 120}, {252, 120}, {252, 130}, {240, 130}};
    const Polygon eye = polygonOf(face, {35, 36, 37, 38, 39, 40, 41, 42});
    const Polygon brow = polygonOf(face, {19, 20, 21, 22, 23, 24, 25, 26});
    const Polygon underEye = polygonOf(face, {36, 37, 38, 114, 113, 112});

    const Image skin = run(photo_, only(0));
    // detail is a squared measure, so a ratio of 0.6 means the texture's amplitude falls to about
    // 0.77 or less.
    EXPECT_LT(stats(skin, freckles).detail, 0.6 * stats(photo_, freckles).detail) << "skin texture";
    // The eye and brow outlines must keep at least four fifths of their edge strength, or the
    // smoothing has leaked into the features.
    EXPECT_GE(stats(skin, eye).gradient, 0.8 * stats(photo_, eye).gradient) << "eye kept sharp";
    EXPECT_GE(stats(skin, brow).gradient, 0.8 * stats(photo_, brow).gradient) << "brow kept sharp";

    const Image eyes = run(photo_, only(2));
    EXPECT_GT(stats(eyes, eye).luma, stats(photo_, eye).luma + 2) << "brighter eyes";
    // The cheek box is the control: brightening the eyes must leave skin further down practically
    // as it was.
    EXPECT_NEAR(stats(eyes, cheek).luma, stats(photo_, cheek).luma, 0.5) << "cheek alone";
    const Image circles = run(photo_, only(4));
    EXPECT_GT(stats(circles, underEye).luma, stats(photo_, underEye).luma + 3) << "lighter under the eye";
    EXPECT_NEAR(stats(circles, cheek).luma, stats(photo_, cheek).luma, 0.5) << "cheek alone";
}

TEST_F(CosmeticPhotoTest, WrinkleSmoothingFadesThinLinesInsideItsMaskOnly) {
    const PlacedFace face = placeFace(512, 512, 0);
    // Thin dark strokes: across the forehead between the brows (the bangs
    // cover the rest of it), and across the chin, which the mask leaves out.
    Image lined = photo_;
    const Point brows = face.mesh[lm::BROW_CENTRE], chin = face.mesh[lm::CHIN], lip = face.mesh[69];
    // The forehead stroke lies 4 pixels above the brow centre, the other halfway between the chin
    // point and the lower lip.
    const int foreheadY = int(brows.y) - 4, chinY = int((chin.y + lip.y) / 2);
    const auto darken = [&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x) {
            // Stops at 0, since a negative number would wrap round to a bright byte. Where nothing
            // is cut off, all three colours fall by 15 and so does the luma. Alpha is left alone.
            for (int c = 0; c < 3; ++c) lined.at(x, y)[c] = uint8_t(std::max(0, lined.at(x, y)[c] - 15));
        }
    };
    darken(foreheadY, int(brows.x) - 6, int(brows.x) + 6);
    darken(chinY, int(chin.x) - 6, int(chin.x) + 6);
    start(lined, {face});
    const Image out = run(lined, only(1));
    // Mean luma of the rows two above and two below, minus that of the line itself: positive for a
    // dark stroke, and near 0 once it has blended into its surroundings.
    const auto contrast = [](const Image& image, int y, int x0, int x1) {
        double line = 0, around = 0;
        for (int x = x0; x < x1; ++x) {
            line += luma(image.at(x, y));
            around += 0.5 * (luma(image.at(x, y - 2)) + luma(image.at(x, y + 2)));
        }
        return (around - line) / (x1 - x0);
    };
    const int fx = int(brows.x);
    // The measured span is a pixel shorter than the stroke at each end, so the stroke's ends do
    // not count. Less than half the contrast may remain.
    EXPECT_LT(contrast(out, foreheadY, fx - 5, fx + 5), 0.5 * contrast(lined, foreheadY, fx - 5, fx + 5));
    const int cx = int(chin.x);
    // The chin stroke is the control: at least nine tenths of its contrast must survive the same
    // run.
    EXPECT_GT(contrast(out, chinY, cx - 4, cx + 4), 0.9 * contrast(lined, chinY, cx - 4, cx + 4));
    EXPECT_TRUE(writeImage(buildTreePath("cosmetic-wrinkles.png"), sideBySide(lined, out)));
}

// Marks a person would see on the face, drawn on a copy of the photo: a
// blemish-sized grain over a region (3 x 3 cells of luma +-amount, a fixed
// pattern) and dark strokes.
void addGrain(Image& image, const Polygon& region, int amount) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!inside(region, x + 0.5, y + 0.5)) continue;
            const int d = (((x / 3) * 7 + (y / 3) * 13) % 5 - 2) * amount / 2;
            for (int c = 0; c < 3; ++c) image.at(x, y)[c] = uint8_t(std::clamp(image.at(x, y)[c] + d, 0, 255));
        }
    }
}

// The share of the grain added to original (marked holds it) that out still
// shows over region: 1 kept, 0 smoothed away.
double grainKept(const Image& out, const Image& marked, const Image& original, const Polygon& region) {
    double along = 0, norm = 0;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            if (!inside(region, x + 0.5, y + 0.5)) continue;
            const double grain = luma(marked.at(x, y)) - luma(original.at(x, y));
            along += (luma(out.at(x, y)) - luma(original.at(x, y))) * grain;
            norm += grain * grain;
        }
    }
    return along / std::max(norm, 1e-9);
}

void darkenRect(Image& image, int x0, int y0, int x1, int y1, int depth) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            for (int c = 0; c < 3; ++c) image.at(x, y)[c] = uint8_t(std::max(0, image.at(x, y)[c] - depth));
        }
    }
}

double meanLuma(const Image& image, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) sum += luma(image.at(x, y));
    }
    return sum / ((x1 - x0) * (y1 - y0));
}

TEST_F(CosmeticPhotoTest, DeepSmoothingSparesTheMaskedFeaturesAndAStrandOfHair) {
    const PlacedFace face = placeFace(512, 512, 0);
    // The same grain on the lips (a feature the mask keeps) and on the cheek
    // below eye B (skin), and a dark strand of hair across the cheek below eye A.
    const Polygon lips = polygonOf(face, {65, 67, 68, 69, 70, 71, 66, 79, 78, 77, 76, 75});
    const Polygon cheek = {{238, 112}, {252, 112}, {252, 126}, {238, 126}};
    Image marked = photo_;
    addGrain(marked, lips, 10);
    addGrain(marked, cheek, 10);
    const int sx = 203, sy0 = 110, sy1 = 128;
    darkenRect(marked, sx, sy0, sx + 3, sy1, 110);
    start(marked, {face});
    const Image out = run(marked, only(0));
    EXPECT_TRUE(writeImage(buildTreePath("cosmetic-deep-smoothing.png"), sideBySide(marked, out)));

    EXPECT_LT(grainKept(out, marked, photo_, cheek), 0.8) << "the cheek's grain smoothed";
    EXPECT_GT(grainKept(out, marked, photo_, lips), 0.93) << "the lips' grain kept";
    // The strand keeps its contrast against the skin beside it, and that skin
    // its shade (no dark halo).
    const auto strandContrast = [&](const Image& image) {
        return 0.5 * (meanLuma(image, sx - 6, sy0, sx - 3, sy1) + meanLuma(image, sx + 5, sy0, sx + 8, sy1)) -
               meanLuma(image, sx, sy0, sx + 3, sy1);
    };
    EXPECT_GT(strandContrast(out), 0.8 * strandContrast(marked)) << "the strand kept";
    for (const int x0 : {sx - 6, sx + 5}) {
        EXPECT_GT(meanLuma(out, x0, sy0, x0 + 3, sy1), meanLuma(marked, x0, sy0, x0 + 3, sy1) - 6)
            << "no dark halo at x " << x0;
    }
}

TEST_F(CosmeticPhotoTest, WrinkleSmoothingKeepsDeepLinesHairAndBrowEdges) {
    const PlacedFace face = placeFace(512, 512, 0);
    start(photo_, {face});
    const Point brows = face.mesh[lm::BROW_CENTRE];
    const int y = int(brows.y) - 4, x0 = int(brows.x) - 6, x1 = int(brows.x) + 6;
    const Polygon brow = polygonOf(face, {19, 20, 21, 22, 23, 24, 25, 26});
    const Polygon otherBrow = polygonOf(face, {27, 28, 29, 30, 31, 32, 33, 34});
    // The bangs over the forehead: from the hairline down to just above the brows.
    const Polygon bangs = {{195, 66}, {255, 66}, {255, 80}, {195, 80}};
    const Image out = run(photo_, only(1));
    for (const auto& [what, region] : {std::pair{"brow A", brow}, {"brow B", otherBrow}, {"bangs", bangs}}) {
        EXPECT_GE(stats(out, region).gradient, 0.9 * stats(photo_, region).gradient) << what << " edges kept";
    }
    // A line as dark as a strand of hair (70 levels) between the brows, where
    // a shallow one fades (see above): it keeps most of its contrast.
    Image lined = photo_;
    darkenRect(lined, x0, y, x1, y + 1, 70);
    const Image after = run(lined, only(1));
    const auto contrast = [&](const Image& image) {
        return 0.5 * (meanLuma(image, x0 + 1, y - 2, x1 - 1, y - 1) + meanLuma(image, x0 + 1, y + 2, x1 - 1, y + 3)) -
               meanLuma(image, x0 + 1, y, x1 - 1, y + 1);
    };
    EXPECT_GT(contrast(after), 0.8 * contrast(lined)) << "the deep line kept";
}

TEST_F(CosmeticPhotoTest, TeethAreLeftAloneWhereTheMouthIsHidden) {
    // The tracker reports the mouth hidden (a hand in front of it, the head
    // turned away): the teeth pass leaves the opening (nearly) as it is.
    // The points beside the mouth corners keep half their visibility, so a
    // trace may remain there.
    const PlacedFace face = placeFace(512, 512, 0);
    start(photo_, {face});
    // The summed change of the colour bytes in the mouth opening.
    const Polygon poly = polygonOf(face, {65, 82, 81, 80, 66, 72, 73, 74});
    const auto opening = [&](const Image& image) {
        double sum = 0;
        for (int y = 0; y < 512; ++y) {
            for (int x = 0; x < 512; ++x) {
                if (!inside(poly, x + 0.5, y + 0.5)) continue;
                for (int c = 0; c < 3; ++c) sum += std::abs(int(image.at(x, y)[c]) - int(photo_.at(x, y)[c]));
            }
        }
        return sum;
    };
    const double seen = opening(run(photo_, only(7)));
    ASSERT_GT(seen, 0.0);
    hand({placeFace(512, 512, 0, [](detector::TrackedFaceRecord& f) {
        for (int i = detector::host::LIP_CORNER_A; i < detector::host::UPPER_LIP_INNER + 5; ++i) {
            f.visibilities[i] = 0.0f;
        }
    })});
    EXPECT_LT(opening(run(photo_, only(7))), 0.1 * seen) << "the opening's change against the visible mouth's";
}

TEST_F(CosmeticPhotoTest, TwoFacesSideBySideAreTreatedAlike) {
    // The photo is copied into both halves, so any difference between the halves of the output
    // comes from how the two faces were treated.
    Image pair{1024, 512, std::vector<uint8_t>(1024 * 512 * 4)};
    for (int y = 0; y < 512; ++y) {
        std::memcpy(pair.at(0, y), photo_.at(0, y), 512 * 4);
        std::memcpy(pair.at(512, y), photo_.at(0, y), 512 * 4);
    }
    // Two people: the engine keeps one history per face id.
    const std::vector<PlacedFace> faces = {placeFace(1024, 512, 0),
                                           placeFace(1024, 512, 512, [](detector::TrackedFaceRecord& f) { f.faceId = 1; })};
    // The frame is 1024 wide but still 512 high, so the detection image is derived from the
    // height, as for the single photo.
    start(pair, faces);
    const Image out = run(pair, kAllFive);
    EXPECT_EQ(largestChange(pair, out, meshCoverage(faces, 1024, 512), false), 0) << "outside both meshes";
    double halves = 0;
    int changedLeft = 0, changedRight = 0;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            for (int c = 0; c < 3; ++c) {
                // Compares each pixel with its twin 512 columns to the right, while the two
                // counters below count changed colour bytes, not pixels.
                halves += std::abs(int(out.at(x, y)[c]) - int(out.at(x + 512, y)[c]));
                changedLeft += out.at(x, y)[c] != pair.at(x, y)[c];
                changedRight += out.at(x + 512, y)[c] != pair.at(x + 512, y)[c];
            }
        }
    }
    // Both halves must have changed, otherwise two untouched copies would pass the likeness check
    // below.
    EXPECT_GT(changedLeft, 3000);
    EXPECT_GT(changedRight, 3000);
    // The mean runs over all 786432 colour bytes of a half. A limit of 0.2 levels tolerates
    // scattered rounding differences but not a face that was treated differently.
    EXPECT_LT(halves / (512.0 * 512 * 3), 0.2) << "the two copies look the same";
    EXPECT_TRUE(writeImage(buildTreePath("cosmetic-two-faces.png"), sideBySide(pair, out)));
}

}  // namespace
}  // namespace beauty_test
