// ROIRendererV2: the last pass of the V2 variant. Its first input is the
// untouched frame, its second the face-box mask; with faces it blurs the frame
// where the mask is set, "u_param" = (input width, input height, blurSize /
// width, blurSize / height); without faces it passes the frame through.
#pragma once

#include <string>

#include "nuvik/fusion_engine/src/ViewIds.h"
#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"
#include "nuvik/src/FaceAnalyzingManager.h"

namespace nuvik {

class ROIRendererV2 : public fusion::SimpleRenderer {
public:
    ROIRendererV2(fusion::FusionEngine* engine, const std::string& name)
        : fusion::SimpleRenderer(engine, name, "vs_roi_v2", "fs_roi_v2", fusion::kEffectsView) {}

    bool init() override;
    void render() override;
    void setFaces(const FaceList& faces) { faces_ = faces; }

private:
    FaceList faces_;
    float blurSize_[2] = {4.0f, 4.0f};  // pixels
};

}  // namespace nuvik
