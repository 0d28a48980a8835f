#include "nuvik/beauty/src/cosmetic/FaceOffMeshRenderer.h"

#include <algorithm>
#include <utility>

#include "nuvik/base/src/resutils.h"
#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/Handles.h"
#include "nuvik/fusion_engine/src/ViewIds.h"
#include "nuvik/src/FaceAnalyzingManager.h"

namespace nuvik {

FaceOffMeshRenderer::FaceOffMeshRenderer(fusion::FusionEngine* engine, const std::string& name,
                                         const std::string& vertexShader, const std::string& fragmentShader,
                                         bool withSecondTemplate, std::vector<Mask> masks)
    : fusion::FrameBufferFetchRenderer(engine, name, vertexShader, fragmentShader, fusion::kEffectsView),
      mesh_(withSecondTemplate),
      masks_(std::move(masks)) {}

FaceOffMeshRenderer::~FaceOffMeshRenderer() {
    destroyMasks();
}

void FaceOffMeshRenderer::release() {
    destroyMasks();
    fusion::FrameBufferFetchRenderer::release();
}

uint64_t FaceOffMeshRenderer::getPassCount() {
    return facePasses(needRender());
}

void FaceOffMeshRenderer::setFaces(const FaceList& faces) {
    if (&faces != &faces_) {
        faces_ = faces;
    }
}

void FaceOffMeshRenderer::loadMasks() {
    for (Mask& mask : masks_) {
        mask.texture = loadTexture(mask.resource, 0, 0, nullptr, 0);
        if (!bgfx::isValid(mask.texture)) {
            loadFailed_ = true;
        }
    }
}

void FaceOffMeshRenderer::bindMasks() {
    for (const Mask& mask : masks_) {
        setTexture(mask.sampler, fusion::TextureRef(mask.texture, 0, 0), mask.stage);
    }
}

void FaceOffMeshRenderer::destroyMasks() {
    for (Mask& mask : masks_) {
        fusion::destroyIfValid(mask.texture);
    }
}

void FaceOffMeshRenderer::lendFaceMesh(uint64_t pass) {
    mesh_.updateFromFace(*faces_[pass]);
    mesh_.lendTo(*this);
}

fusion::FrameBufferFetchRenderer::Region FaceOffMeshRenderer::drawnRegion() {
    return mesh_.pixelBounds(output_->width(), output_->height());
}

bool FaceOffMeshRenderer::meshBounds(uint16_t width, uint16_t height, Region& bounds) {
    const uint64_t passes = getPassCount();
    uint32_t x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (uint64_t pass = 0; pass < passes; ++pass) {
        // The pass rewrites the mesh before it draws.
        if (!mesh_.updateFromFace(*faces_[pass])) {
            continue;
        }
        const Region r = mesh_.pixelBounds(width, height);
        if (r.width == 0 || r.height == 0) {
            continue;
        }
        x0 = std::min<uint32_t>(x0, r.x);
        y0 = std::min<uint32_t>(y0, r.y);
        x1 = std::max<uint32_t>(x1, uint32_t(r.x) + r.width);
        y1 = std::max<uint32_t>(y1, uint32_t(r.y) + r.height);
    }
    if (x1 <= x0 || y1 <= y0) {
        return false;
    }
    bounds = Region{uint16_t(x0), uint16_t(y0), uint16_t(x1 - x0), uint16_t(y1 - y0)};
    return true;
}

}  // namespace nuvik
