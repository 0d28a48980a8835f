// WrinkleRenderer: wrinkle smoothing of every tracked face over the face-off
// mesh: inside the wrinkle mask (forehead, crow's feet, nasolabial folds,
// under the eyes) thin dark lines are lifted toward their surroundings.
// Inputs: the full-size copy of the frame and the surroundings of every
// texel of the reduced copy (the graph's ring node). One pass per
// face; the mask or the template document that does not load switches the
// pass off until the next init. One call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <string>

#include <bgfx/bgfx.h>

#include "nuvik/beauty/src/cosmetic/FaceOffMeshRenderer.h"

namespace nuvik {

class WrinkleRenderer : public FaceOffMeshRenderer {
public:
    WrinkleRenderer(fusion::FusionEngine* engine, const std::string& name);

    // Loads the mask and the template; always answers true.
    bool init() override;
    // Strength at least 0.01.
    bool needRender() override;
    void release() override;
    void setPassUniforms(uint64_t pass) override;

    // Type 1 sets the strength; any other type is logged as an error and ignored.
    void SetCosmeticStrength(int32_t type, float value);
    // "u_texelOffset": the reduced copy's texel, height first (see the graph).
    void setTexelOffset(float x, float y) {
        texelOffsetX_ = x;
        texelOffsetY_ = y;
    }

    float strength() const { return strength_; }
    float texelOffsetX() const { return texelOffsetX_; }
    float texelOffsetY() const { return texelOffsetY_; }

private:
    float texelOffsetX_ = 0.0f;
    float texelOffsetY_ = 0.0f;
    float strength_ = 0.0f;
};

}  // namespace nuvik
