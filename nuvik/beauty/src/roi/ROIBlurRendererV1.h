// ROIBlurRendererV1: the first pass of the region-blur graph's V1 variant, a
// blur of the whole frame ("roi_blur_v1", radius 3 pixels) onto which
// ROIRendererV1 draws the faces.
#pragma once

#include <string>

#include "nuvik/beauty/src/roi/ROIBlurRenderer.h"

namespace nuvik {

class ROIBlurRendererV1 : public ROIBlurRenderer {
public:
    ROIBlurRendererV1(fusion::FusionEngine* engine, const std::string& name)
        : ROIBlurRenderer(engine, name, "roi_blur_v1", 3.0f) {}
};

}  // namespace nuvik
