// ROIRendererV1: the last pass of the V1 variant. Its first input is the
// untouched frame, its second the blurred one; with faces it draws onto the
// blurred frame (which becomes its output) each face's landmark mesh, sampled
// from the untouched frame: one draw and one library frame per face. Without
// faces it passes the untouched frame through.
#pragma once

#include <string>

#include "nuvik/beauty/src/roi/ROIMeshIndices.h"
#include "nuvik/fusion_engine/src/ViewIds.h"
#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"
#include "nuvik/src/FaceAnalyzingManager.h"

namespace nuvik {

class ROIRendererV1 : public fusion::SimpleRenderer {
public:
    // 165 vertices of clip-space x, y (y up) and texture u, v.
    static constexpr uint32_t kVertexCount = 165;

    ROIRendererV1(fusion::FusionEngine* engine, const std::string& name)
        : fusion::SimpleRenderer(engine, name, "vs_roi_v1", "fs_roi_v1", fusion::kRegionBlurView) {}

    bool init() override;
    void render() override;
    void setFaces(const FaceList& faces) { faces_ = faces; }
    const FaceList& faces() const { return faces_; }

private:
    FaceList faces_;
    bgfx::VertexLayout layout_;
    uint16_t indices_[kRoiMeshIndexCount] = {};
    float vertices_[kVertexCount * 4] = {};
};

}  // namespace nuvik
