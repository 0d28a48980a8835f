// ROIBlurRenderer: what the two region-blur passes share. While faces are
// present (drawEnabled) it draws a blur of the frame with "u_param" = (radius
// / input width, radius / input height, 0, 0), the tap spacing in texture
// units; without faces it passes the frame through.
#pragma once

#include <string>

#include "nuvik/fusion_engine/src/ViewIds.h"
#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"

namespace nuvik {

class ROIBlurRenderer : public fusion::SimpleRenderer {
public:
    ROIBlurRenderer(fusion::FusionEngine* engine, const std::string& name, const std::string& program, float radius)
        : fusion::SimpleRenderer(engine, name, "vs_" + program, "fs_" + program, fusion::kEffectsView),
          radius_(radius) {}

    bool init() override;
    void render() override;
    float radius() const { return radius_; }

private:
    float radius_;  // pixels
};

}  // namespace nuvik
