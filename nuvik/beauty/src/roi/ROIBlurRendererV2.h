// ROIBlurRendererV2: the first pass of the V2 variant ("roi_blur_v2", radius
// 4 pixels). It binds no input: it lays down the empty blur-factor mask, of
// the frame's size, into which ROIBlurFactorRenderer draws the face boxes.
#pragma once

#include <string>

#include "nuvik/beauty/src/roi/ROIBlurRenderer.h"

namespace nuvik {

class ROIBlurRendererV2 : public ROIBlurRenderer {
public:
    ROIBlurRendererV2(fusion::FusionEngine* engine, const std::string& name)
        : ROIBlurRenderer(engine, name, "roi_blur_v2", 4.0f) {}

    void bindInputs() override {}
};

}  // namespace nuvik
