// The bound of the face reshaping's composed displacement. Sliders and items
// of every face add up in one map; each warp alone stays clear of a fold, but
// warps that pull against each other where they overlap (a shortened nose
// over a raised mouth, a shortened chin under a narrowed jaw) can turn the
// warp over or crush an area to a sliver. Three passes over the composed map
// cap the length of each texel's displacement where the local area scale
// would fall below kLeastAreaScale or the slope pass kLargestSlope, and
// spread the caps so that they ease in: where nothing would fold, the map is
// unchanged. They are map passes like the others (drawMapPass), each in a
// view of its own after the sum's, so they run in the map passes' library
// frame, over what those passes drew.
#include <algorithm>
#include <cmath>

#include "nuvik/beauty/src/face/FaceAdjustMeshRenderer.h"
#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/ViewIds.h"

namespace nuvik {

namespace {

// The least area scale the bound keeps; the warp's own slopes and the frame
// pass's solve add a little on top, so it sits above the quarter promised.
constexpr float kLeastAreaScale = 0.4f;
// The largest slope of the displacement the bound keeps: the frame pass's
// fixed-point steps converge the faster the smaller it is.
constexpr float kLargestSlope = 0.7f;
// How fast a cap may grow with the distance from where it was set: a capped
// displacement's length changes at most this much per unit of distance.
constexpr float kCapSlope = 0.25f;
// How far a cap spreads, face widths: far enough for any cap to grow past
// the longest displacement a face's warps make.
constexpr float kSpreadWidths = 0.5f;
// The spread's longest reach, texels (the spread shader's own limit).
constexpr int kMaxReach = 64;

void extendRect(float rect[4], const float by[4]) {
    rect[0] = std::min(rect[0], by[0]), rect[1] = std::min(rect[1], by[1]);
    rect[2] = std::max(rect[2], by[2]), rect[3] = std::max(rect[3], by[3]);
}

}  // namespace

void FaceAdjustMeshRenderer::initBound() {
    if (!boundRenderer_) {
        boundRenderer_ = std::make_shared<fusion::SimpleRenderer>(engine_, "bound", "vs_face_adjust_bound",
                                                                  "fs_face_adjust_bound",
                                                                  fusion::kFirstDisplacementMapView);
        spreadRenderer_ = std::make_shared<fusion::SimpleRenderer>(engine_, "spread", "vs_face_adjust_bound",
                                                                   "fs_face_adjust_spread",
                                                                   fusion::kFirstDisplacementMapView);
    }
    boundRenderer_->init();
    spreadRenderer_->init();
    while (boundMaps_.size() < 2) {
        boundMaps_.push_back(acquireDisplacementMap());
    }
}

void FaceAdjustMeshRenderer::releaseBound() {
    if (boundRenderer_) {
        boundRenderer_->release();
        spreadRenderer_->release();
    }
    for (fusion::FrameBuffer* map : boundMaps_) {
        map->release();
    }
    boundMaps_.clear();
}

void FaceAdjustMeshRenderer::resetComposedRect() {
    composedRect_[0] = composedRect_[1] = 1.0f;
    composedRect_[2] = composedRect_[3] = 0.0f;
}

void FaceAdjustMeshRenderer::extendComposedRect(const float rect[4]) {
    extendRect(composedRect_, rect);
}

fusion::FrameBuffer* FaceAdjustMeshRenderer::boundMap(fusion::FrameBuffer* composed) {
    boundedMap_ = composed;
    if (boundMaps_.size() < 2 || !bgfx::isValid(boundRenderer_->getProgram()) ||
        !bgfx::isValid(spreadRenderer_->getProgram()) || faceRegionCount_ == 0) {
        return composed;
    }
    // The reach from the largest face.
    float width = 0.0f;
    for (int i = 0; i < faceRegionCount_; ++i) {
        width = std::max(width, faceRegions_[i * kFaceRegionFloats + 4]);
    }
    const float texels = float(kMapSize - 1);
    const int reach = std::min(int(std::ceil(kSpreadWidths * width * texels)), kMaxReach);
    // Caps are set only where the map passes drew; each spread reaches beyond
    // along its own axis.
    const float grow = float(reach) / texels;
    const float rowsRect[4] = {composedRect_[0] - grow, composedRect_[1], composedRect_[2] + grow, composedRect_[3]};
    const float spreadRect[4] = {rowsRect[0], composedRect_[1] - grow, rowsRect[2], composedRect_[3] + grow};

    // Each pass's target starts cleared: no cap, and no displacement.
    const bgfx::ViewId views[3] = {bgfx::ViewId(fusion::kFirstDisplacementMapView + 1),
                                   bgfx::ViewId(fusion::kFirstDisplacementMapView + 2),
                                   bgfx::ViewId(fusion::kFirstDisplacementMapView + 3)};
    for (bgfx::ViewId v : views) {
        bgfx::setViewClear(v, BGFX_CLEAR_COLOR, 0, 1.0f, 0);
    }
    boundRenderer_->setVec4("u_bound", kLeastAreaScale, kLargestSlope, 0.0f, 0.0f);
    drawMapPass(*boundRenderer_, views[0], composed, boundMaps_[0], composedRect_);
    spreadRenderer_->setVec4("u_spread", kCapSlope, float(reach), 0.0f, 0.0f);
    drawMapPass(*spreadRenderer_, views[1], boundMaps_[0], boundMaps_[1], rowsRect);
    spreadRenderer_->setVec4("u_spread", kCapSlope, float(reach), 1.0f, 1.0f);
    spreadRenderer_->setTexture("s_texColor1", fusion::TextureRef(composed->getTexture(0), 0, 0), 1);
    drawMapPass(*spreadRenderer_, views[2], boundMaps_[1], boundMaps_[0], spreadRect);
    boundedMap_ = boundMaps_[0];
    return boundedMap_;
}

}  // namespace nuvik
