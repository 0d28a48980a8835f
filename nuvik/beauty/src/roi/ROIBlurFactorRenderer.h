// ROIBlurFactorRenderer: the middle pass of the V2 variant. It binds no input
// and draws into its own input (the empty mask of ROIBlurRendererV2) one quad
// over each face's box, marking where ROIRendererV2 blurs: one draw and one
// library frame per face. Without faces it passes the mask through.
#pragma once

#include <string>

#include "nuvik/fusion_engine/src/ViewIds.h"
#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"
#include "nuvik/src/FaceAnalyzingManager.h"

namespace nuvik {

class ROIBlurFactorRenderer : public fusion::SimpleRenderer {
public:
    ROIBlurFactorRenderer(fusion::FusionEngine* engine, const std::string& name)
        : fusion::SimpleRenderer(engine, name, "vs_roi_blur_factor", "fs_roi_blur_factor",
                                   fusion::kRegionBlurView) {}

    void render() override;
    void bindInputs() override {}
    // Input 0 becomes the output (one reference more), then the base binds it.
    void bindOutput() override;
    void setFaces(const FaceList& faces) { faces_ = faces; }

private:
    FaceList faces_;
    float vertices_[4 * 5] = {};  // x, y, z, u, v
};

}  // namespace nuvik
