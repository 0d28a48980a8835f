/*
 * Fills one interleaved vertex array per face mesh and decides which of its triangles are drawn.
 * Template coordinates go in first and the mask selection after them, because the selection reads
 * them; the live landmarks then overwrite the position fields for each face. The fade and fold
 * queries compare live triangle areas with template ones over the whole table, while the clip box
 * looks only at the drawn front part. That box is computed lazily and cached, so whatever moves a
 * position, a template point or the selection must clear its flag.
 */
#include "nuvik/beauty/src/cosmetic/FaceOffVertices.h"

#include <algorithm>
#include <cmath>

#include "nuvik/beauty/src/cosmetic/FaceOffDocument.h"
#include "nuvik/detector/src/FaceShape.h"
#include "nuvik/src/FaceAnalyzingManager.h"

namespace nuvik {

namespace {

// The ninth float of the wide layout: 2 position, 2 frame, 2 + 2 template floats, then the
// visibility.
constexpr int kVisibility = 8;
// A triangle's share of the live mesh's area, over its share of the
// template's, below which a mask starts to fade and at which it is gone.
constexpr float kFadeFrom = 0.45f;
constexpr float kFadeTo = 0.15f;

// Twice the signed area of the triangle a, b, c at attribute slot.
float signedArea(const float* a, const float* b, const float* c, int slot) {
    // The sign tells the winding, so two areas of the same triangle in different attributes show
    // by their signs whether it has turned over.
    return (b[slot] - a[slot]) * (c[slot + 1] - a[slot + 1]) - (b[slot + 1] - a[slot + 1]) * (c[slot] - a[slot]);
}

// Marks a triangle of the table that is not drawn (no vertex has this index).
constexpr uint16_t kNotKept = 0xFFFF;

}  // namespace

// The stride counts floats and must match the attributes added below: 2 + 2 + 2 = 6, or 9 with the
// three extra ones. The Template values are offsets into the same order.
FaceOffVertices::FaceOffVertices(bool withSecondTemplate) : stride_(withSecondTemplate ? 9 : 6) {
    layout_.begin()
        .add(bgfx::Attrib::Position, 2, bgfx::AttribType::Float)
        .add(bgfx::Attrib::TexCoord0, 2, bgfx::AttribType::Float)
        .add(bgfx::Attrib::TexCoord1, 2, bgfx::AttribType::Float);
    if (withSecondTemplate) {
        layout_.add(bgfx::Attrib::TexCoord2, 3, bgfx::AttribType::Float);
    }
    layout_.end();
    reset();
}

// This also wipes the template coordinates, so setTemplate and then keepTrianglesOver have to run
// again afterwards.
void FaceOffVertices::reset() {
    std::fill(std::begin(vertices_), std::end(vertices_), 0.0f);
    clipBoundsKnown_ = false;
    copyFaceOffTriangles(indices_);
    drawnIndices_ = kFaceOffIndices;
    // With limits this wide, clipping to the lit bounds leaves a triangle whole until a coverage
    // narrows them.
    std::fill(std::begin(litBounds_), std::end(litBounds_), 1e30f);
    litBounds_[0] = litBounds_[1] = -1e30f;
}

void FaceOffVertices::keepTrianglesOver(Template slot, const MaskCoverage& coverage) {
    if (coverage.empty()) {
        return;
    }
    // Starting from a fresh copy of the table makes a new selection replace the earlier one
    // instead of narrowing it further.
    uint16_t table[kFaceOffIndices];
    copyFaceOffTriangles(table);
    // The kept triangles first, each group in the table's order.
    uint16_t* kept = indices_;
    uint16_t* left = indices_ + kFaceOffIndices;
    // Unlit triangles are written from the back of indices_ while the table is walked backwards,
    // which keeps their order. With A, B, C, D and only A and C lit, D and then B go to the end,
    // and the next loop puts A and C in front: A, C, B, D.
    for (int t = kFaceOffIndices - 3; t >= 0; t -= 3) {
        float corners[3][2];
        for (int k = 0; k < 3; ++k) {
            const float* at = vertex(table[t + k]) + slot;
            corners[k][0] = at[0];
            corners[k][1] = at[1];
        }
        if (!coverage.anyLit(corners)) {
            left -= 3;
            std::copy(table + t, table + t + 3, left);
            // Marking the first index is enough, since the second loop tests only that one.
            table[t] = kNotKept;
        }
    }
    for (int t = 0; t < kFaceOffIndices; t += 3) {
        if (table[t] != kNotKept) {
            kept = std::copy(table + t, table + t + 3, kept);
        }
    }
    // The kept group ends exactly where the unlit group begins, so indices_ still holds every
    // triangle of the table once.
    drawnIndices_ = static_cast<int>(kept - indices_);
    clipBoundsKnown_ = false;
    boundsSlot_ = slot;
    coverage.litBounds(litBounds_);
}

// Width and height divide the points and must not be zero. The selection of drawn triangles is not
// redone here, so keepTrianglesOver has to follow when the template it used changes.
void FaceOffVertices::setTemplate(Template slot, const detector::PointPair* documentPoints, float width,
                                  float height) {
    detector::PointPair mesh[kFaceOffMeshPoints] = {};
    buildFaceOffMesh(documentPoints, mesh, kFaceOffSpread);
    clipBoundsKnown_ = false;
    for (int j = 0; j < kFaceOffMeshPoints; ++j) {
        vertices_[j * stride_ + slot] = mesh[j][0] / width;
        vertices_[j * stride_ + slot + 1] = mesh[j][1] / height;
    }
}

bool FaceOffVertices::updateFromFace(const FaceAnalyzingManager& face) {
    const detector::PointPair* points = face.getLandmarks(detector::SHAPE_165);
    const float* visibilities = face.getVisibilities(detector::SHAPE_165);
    float w = 0.0f, h = 0.0f;
    face.getImageSize(w, h);
    const detector::PointPair* set95 = face.getLandmarks(detector::SHAPE_95);
    // All inputs are checked together, so the mesh is built and the latest feature dereferenced
    // only when every one is there.
    const bool usable = points != nullptr && set95 != nullptr && visibilities != nullptr && w > 0.0f && h > 0.0f;
    detector::PointPair mesh[kFaceOffMeshPoints];
    if (usable) {
        boundFaceOffMesh(points, set95, face.getLatestFeature()->getFaceRect(), mesh);
    }
    // The bounds hold while no position moves (the same face again).
    bool moved = false;
    // Compares before it writes, so one changed coordinate anywhere is enough to drop the cached
    // box.
    const auto store = [&moved](float& slot, float value) {
        moved = moved || slot != value;
        slot = value;
    };
    for (int j = 0; j < kFaceOffMeshPoints; ++j) {
        float* v = &vertices_[j * stride_];
        if (!usable) {
            // With all corners at one point the triangles have no area. Only the position is
            // cleared; the other fields keep their last values.
            store(v[0], 0.0f);
            store(v[1], 0.0f);
            continue;
        }
        const float x = mesh[j][0], y = mesh[j][1];
        // For x = 50 and w = 200 this gives 100 / 200 - 1 = -0.5, and v[2] becomes 0.25. The y
        // line is negated because image rows run down and clip space runs up.
        store(v[0], static_cast<float>((double(x) + x) / w - 1.0));
        store(v[1], static_cast<float>(-((double(y) + y) / h - 1.0)));
        v[2] = x / w;
        v[3] = y / h;
        // In the six-float layout this slot would fall into the next vertex's frame coordinates.
        if (stride_ > kVisibility) {
            v[kVisibility] = visibilities[j];
        }
    }
    if (moved) {
        clipBoundsKnown_ = false;
    }
    return usable;
}

// One pass gathers each triangle's area ratio and the totals, a second turns the ratios into
// weights. Both walk the full table, so the choice of drawn triangles does not change the result.
void FaceOffVertices::crowdingFade(float weights[kFaceOffMeshPoints]) const {
    std::fill(weights, weights + kFaceOffMeshPoints, 1.0f);
    constexpr int kTriangles = kFaceOffIndices / 3;
    float ratios[kTriangles];
    double live = 0.0, original = 0.0;
    for (int t = 0; t < kTriangles; ++t) {
        const float *a = vertex(indices_[t * 3]), *b = vertex(indices_[t * 3 + 1]), *c = vertex(indices_[t * 3 + 2]);
        const float area = signedArea(a, b, c, TEMPLATE_1);
        // Positive while the live triangle keeps the template's winding.
        const float kept = area < 0.0f ? -signedArea(a, b, c, 2) : signedArea(a, b, c, 2);
        // The test avoids dividing by a template triangle without area. A folded triangle has a
        // negative ratio, which the clamp below turns into weight 0.
        ratios[t] = std::abs(area) > 0.0f ? kept / std::abs(area) : 1.0f;
        live += kept;
        original += std::abs(area);
    }
    // Written as negated comparisons so that NaN totals also leave every weight at 1.
    if (!(live > 0.0) || !(original > 0.0)) {
        return;
    }
    // Takes out the face's overall size: if every triangle has ratio 4, the scale is 1/4 and each
    // share comes out as 1.
    const float scale = static_cast<float>(original / live);
    for (int t = 0; t < kTriangles; ++t) {
        // A share of 0.3 lies halfway between the limits, giving 0.5, and the smooth curve below
        // keeps it at 0.5. The curve is flat at both ends, so the fade starts and stops without a
        // crease.
        const float share = std::clamp((ratios[t] * scale - kFadeTo) / (kFadeFrom - kFadeTo), 0.0f, 1.0f);
        const float weight = share * share * (3.0f - 2.0f * share);
        for (int k = 0; k < 3; ++k) {
            float& w = weights[indices_[t * 3 + k]];
            // Taking the minimum makes the result independent of the order of the triangles.
            w = std::min(w, weight);
        }
    }
}

int FaceOffVertices::foldedBounds(float bounds[][4], int most) const {
    int folded = 0;
    for (int t = 0; t < kFaceOffIndices / 3; ++t) {
        const float *a = vertex(indices_[t * 3]), *b = vertex(indices_[t * 3 + 1]), *c = vertex(indices_[t * 3 + 2]);
        const float area = signedArea(a, b, c, TEMPLATE_1);
        const float live = signedArea(a, b, c, 2);
        // A template triangle without area has no winding to lose and is skipped. A live area of
        // exactly 0 fails both comparisons and counts as folded.
        if (area == 0.0f || (area < 0.0f ? live < 0.0f : live > 0.0f)) {
            continue;
        }
        if (folded < most) {
            bounds[folded][0] = std::min({a[2], b[2], c[2]});
            bounds[folded][1] = std::min({a[3], b[3], c[3]});
            bounds[folded][2] = std::max({a[2], b[2], c[2]});
            bounds[folded][3] = std::max({a[3], b[3], c[3]});
        }
        // Counting goes on past most, so a result above most tells the caller that some bounds
        // were left out.
        ++folded;
    }
    return folded;
}

// The count is of indices, three per triangle, and the sizes passed on are in bytes.
void FaceOffVertices::lendTo(fusion::SimpleRenderer& pass, const uint16_t* indices, int count) const {
    pass.setVertices(vertices_, static_cast<uint32_t>(kFaceOffMeshPoints * stride_ * sizeof(float)), layout_,
                     indices, static_cast<uint32_t>(count * sizeof indices[0]), 0, 0);
}

void FaceOffVertices::findClipBounds() const {
    // The box starts inside out, so with no triangle drawn it stays inverted and pixelBounds can
    // turn it into an empty region.
    double left = 1.0, right = -1.0, top = -1.0, bottom = 1.0;
    const auto extend = [&](double x, double y) {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    };
    for (int i = 0; i < drawnIndices_; i += 3) {
        const float* p[3] = {vertex(indices_[i]), vertex(indices_[i + 1]), vertex(indices_[i + 2])};
        // The template point is affine in the position across a triangle:
        // the lit part's corners, taken back to positions by their
        // barycentric coordinates.
        const double ax = p[1][boundsSlot_] - p[0][boundsSlot_], ay = p[1][boundsSlot_ + 1] - p[0][boundsSlot_ + 1];
        const double bx = p[2][boundsSlot_] - p[0][boundsSlot_], by = p[2][boundsSlot_ + 1] - p[0][boundsSlot_ + 1];
        const double det = ax * by - ay * bx;
        // A template triangle this thin cannot be inverted, so its whole live triangle is taken,
        // which can only widen the box.
        if (!(std::fabs(det) > 1e-12)) {
            for (const float* v : p) extend(v[0], v[1]);
            continue;
        }
        ConvexPolygon lit;
        for (const float* v : p) lit.push(v[boundsSlot_], v[boundsSlot_ + 1]);
        lit = lit.inside(litBounds_[0], litBounds_[1], litBounds_[2], litBounds_[3]);
        for (int k = 0; k < lit.count; ++k) {
            const double dx = lit.x[k] - p[0][boundsSlot_], dy = lit.y[k] - p[0][boundsSlot_ + 1];
            // Solves for the weights of the two edges from p[0]. With template corners (0, 0), (1,
            // 0), (0, 1) and a lit corner at (0.5, 0), s is 0.5 and t is 0: the middle of the
            // first live edge.
            const double s = (dx * by - dy * bx) / det, t = (ax * dy - ay * dx) / det;
            extend(p[0][0] + s * (p[1][0] - p[0][0]) + t * (p[2][0] - p[0][0]),
                   p[0][1] + s * (p[1][1] - p[0][1]) + t * (p[2][1] - p[0][1]));
        }
    }
    clipBounds_[0] = left;
    clipBounds_[1] = right;
    clipBounds_[2] = bottom;
    clipBounds_[3] = top;
    clipBoundsKnown_ = true;
}

fusion::FrameBufferFetchRenderer::Region FaceOffVertices::pixelBounds(uint16_t width, uint16_t height) const {
    if (!clipBoundsKnown_) {
        findClipBounds();
    }
    const double left = clipBounds_[0], right = clipBounds_[1], bottom = clipBounds_[2], top = clipBounds_[3];
    // Clip space to pixels, rows from the top; the margin absorbs rounding.
    const auto pixel = [](double clip, uint16_t size, double margin) {
        // The sign of the margin also picks the rounding direction, outward on both sides. For a
        // width of 100, clip 0 as the left edge gives 49 and clip 0.5 as the right edge gives 76.
        const double at = (clip + 1.0) * 0.5 * size + margin;
        return static_cast<uint16_t>(std::clamp(margin < 0.0 ? std::floor(at) : std::ceil(at), 0.0, double(size)));
    };
    const uint16_t x0 = pixel(left, width, -1.0), x1 = pixel(right, width, 1.0);
    // Top and bottom swap roles with the sign, since the highest clip y is the lowest row.
    const uint16_t y0 = pixel(-top, height, -1.0), y1 = pixel(-bottom, height, 1.0);
    // The maximum keeps an inverted box from wrapping around in unsigned arithmetic; its size
    // becomes 0.
    return {x0, y0, static_cast<uint16_t>(std::max(x0, x1) - x0), static_cast<uint16_t>(std::max(y0, y1) - y0)};
}

bool setEyeLightenTemplate(FaceOffVertices& mesh) {
    FaceOffParams params;
    // Reading into a local set means a failed read has touched no vertex.
    if (!readFaceOffDocument("FilterResource/faceoff/eyeLighten.json", params)) {
        return false;
    }
    mesh.setTemplate(FaceOffVertices::TEMPLATE_1, params.facePoints, kEyeLightenWidth, kEyeLightenHeight);
    return true;
}

}  // namespace nuvik
