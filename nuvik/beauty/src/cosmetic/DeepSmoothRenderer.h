// DeepSmoothRenderer: deep smoothing of every tracked face over the face-off
// mesh. The skin is drawn toward the blurred reduced copy while its fine
// texture stays, away from the eyes, brows, nostrils and lips (the eyebrow
// mask); the eyes are brightened and the band below them lightened (the eye
// mask's red and green). Inputs: the frame, the reduced copy, the blurred
// copy. One pass per face; a mask or the template document that does not
// load switches the pass off for the renderer's life. One call at a time (see
// EntryGuard.h).
#pragma once

#include <cstdint>
#include <string>

#include <bgfx/bgfx.h>

#include "nuvik/beauty/src/cosmetic/FaceOffMeshRenderer.h"

namespace nuvik {

class DeepSmoothRenderer : public FaceOffMeshRenderer {
public:
    DeepSmoothRenderer(fusion::FusionEngine* engine, const std::string& name);

    // Loads the masks and the template; always answers true.
    bool init() override;
    // Any of the three strengths at least 0.01.
    bool needRender() override;
    void release() override;
    void setPassUniforms(uint64_t pass) override;

    // Types 0 (skin), 2 (eye brightening) and 4 (under-eye lightening); others are ignored.
    void SetCosmeticStrength(int32_t type, float value);

private:
    float strength2_ = 0.0f;
    float strength0_ = 0.0f;
    float strength4_ = 0.0f;
};

}  // namespace nuvik
