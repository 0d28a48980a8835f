#include "nuvik/beauty/src/cosmetic/FaceOffVertices.h"

#include <algorithm>
#include <cmath>

#include "nuvik/beauty/src/cosmetic/FaceOffDocument.h"
#include "nuvik/detector/src/FaceShape.h"
#include "nuvik/src/FaceAnalyzingManager.h"

namespace nuvik {

namespace {

constexpr int kVisibility = 8;
// A triangle's share of the live mesh's area, over its share of the
// template's, below which a mask starts to fade and at which it is gone.
constexpr float kFadeFrom = 0.45f;
constexpr float kFadeTo = 0.15f;

// Twice the signed area of the triangle a, b, c at attribute slot.
float signedArea(const float* a, const float* b, const float* c, int slot) {
    return (b[slot] - a[slot]) * (c[slot + 1] - a[slot + 1]) - (b[slot + 1] - a[slot + 1]) * (c[slot] - a[slot]);
}

}  // namespace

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

void FaceOffVertices::reset() {
    std::fill(std::begin(vertices_), std::end(vertices_), 0.0f);
    copyFaceOffTriangles(indices_);
}

void FaceOffVertices::setTemplate(Template slot, const detector::PointPair* documentPoints, float width,
                                  float height) {
    detector::PointPair mesh[kFaceOffMeshPoints] = {};
    buildFaceOffMesh(documentPoints, mesh, kFaceOffSpread);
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
    const bool usable = points != nullptr && set95 != nullptr && visibilities != nullptr && w > 0.0f && h > 0.0f;
    detector::PointPair mesh[kFaceOffMeshPoints];
    if (usable) {
        boundFaceOffMesh(points, set95, face.getLatestFeature()->getFaceRect(), mesh);
    }
    for (int j = 0; j < kFaceOffMeshPoints; ++j) {
        float* v = &vertices_[j * stride_];
        if (!usable) {
            v[0] = v[1] = 0.0f;
            continue;
        }
        const float x = mesh[j][0], y = mesh[j][1];
        v[0] = static_cast<float>((double(x) + x) / w - 1.0);
        v[1] = static_cast<float>(-((double(y) + y) / h - 1.0));
        v[2] = x / w;
        v[3] = y / h;
        if (stride_ > kVisibility) {
            v[kVisibility] = visibilities[j];
        }
    }
    return usable;
}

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
        ratios[t] = std::abs(area) > 0.0f ? kept / std::abs(area) : 1.0f;
        live += kept;
        original += std::abs(area);
    }
    if (!(live > 0.0) || !(original > 0.0)) {
        return;
    }
    const float scale = static_cast<float>(original / live);
    for (int t = 0; t < kTriangles; ++t) {
        const float share = std::clamp((ratios[t] * scale - kFadeTo) / (kFadeFrom - kFadeTo), 0.0f, 1.0f);
        const float weight = share * share * (3.0f - 2.0f * share);
        for (int k = 0; k < 3; ++k) {
            float& w = weights[indices_[t * 3 + k]];
            w = std::min(w, weight);
        }
    }
}

void FaceOffVertices::lendTo(fusion::SimpleRenderer& pass) const {
    pass.setVertices(vertices_, static_cast<uint32_t>(kFaceOffMeshPoints * stride_ * sizeof(float)), layout_,
                     indices_, sizeof indices_, 0, 0);
}

fusion::FrameBufferFetchRenderer::Region FaceOffVertices::pixelBounds(uint16_t width, uint16_t height) const {
    float left = 1.0f, right = -1.0f, top = -1.0f, bottom = 1.0f;
    for (const uint16_t index : indices_) {
        const float* v = vertex(index);
        left = std::min(left, v[0]);
        right = std::max(right, v[0]);
        bottom = std::min(bottom, v[1]);
        top = std::max(top, v[1]);
    }
    // Clip space to pixels, rows from the top; the margin absorbs rounding.
    const auto pixel = [](float clip, uint16_t size, float margin) {
        const float at = (clip + 1.0f) * 0.5f * size + margin;
        return static_cast<uint16_t>(std::clamp(margin < 0.0f ? std::floor(at) : std::ceil(at), 0.0f, float(size)));
    };
    const uint16_t x0 = pixel(left, width, -1.0f), x1 = pixel(right, width, 1.0f);
    const uint16_t y0 = pixel(-top, height, -1.0f), y1 = pixel(-bottom, height, 1.0f);
    return {x0, y0, static_cast<uint16_t>(std::max(x0, x1) - x0), static_cast<uint16_t>(std::max(y0, y1) - y0)};
}

bool setEyeLightenTemplate(FaceOffVertices& mesh) {
    FaceOffParams params;
    if (!readFaceOffDocument("FilterResource/faceoff/eyeLighten.json", params)) {
        return false;
    }
    mesh.setTemplate(FaceOffVertices::TEMPLATE_1, params.facePoints, kEyeLightenWidth, kEyeLightenHeight);
    return true;
}

}  // namespace nuvik
