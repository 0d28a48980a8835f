// DeepBlurRenderer: the low-pass copy of the reduced frame that deep
// smoothing pulls the skin toward. Its footprint is given in texels of its
// input (3.4 while deep smoothing is active); at 0 it passes the reduced copy
// through. One call at a time (see EntryGuard.h).
#pragma once

#include <string>

#include "nuvik/fusion_engine/src/ViewIds.h"
#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"

namespace nuvik {

class DeepBlurRenderer : public fusion::SimpleRenderer {
public:
    DeepBlurRenderer(fusion::FusionEngine* engine, const std::string& name)
        : fusion::SimpleRenderer(engine, name, "vs_beauty_deep_blur", "fs_beauty_deep_blur",
                                 fusion::kEffectsView) {}

    // "u_texelOffset" = the footprint over the input size; draws while the
    // footprint exceeds 0.001 texels.
    void render() override;
    void setTexelOffset(float x, float y) {
        texelOffsetX_ = x;
        texelOffsetY_ = y;
    }
    float texelOffsetX() const { return texelOffsetX_; }
    float texelOffsetY() const { return texelOffsetY_; }

private:
    float texelOffsetX_ = 0.0f;
    float texelOffsetY_ = 0.0f;
};

}  // namespace nuvik
