// DeepSmoothRenderer: deep smoothing of every tracked face over the face-off
// mesh. The skin is drawn toward the blurred reduced copy while its fine
// texture stays, away from the eyes, brows, nostrils and lips (the eyebrow
// mask); the eyes are brightened and the band below them lightened (the eye
// mask's red and green). Inputs: the frame, the reduced copy, the blurred
// copy. One pass per face; a mask or the template document that does not
// load switches the pass off for the renderer's life.
//
// The eye values reach only the eyes' openings and the bands under them,
// while their work costs half the pass on a software rasterizer (it shades
// every branch): each pass draws the triangles that may reach an eye with
// the whole program, and the others, each pixel alike, with the skin alone
// ("fs_beauty_deep_smooth_v5_skin"), in the same library frame; where the
// mesh folds over itself the triangles keep the table's order. One call at a
// time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <string>

#include <bgfx/bgfx.h>

#include "nuvik/beauty/src/cosmetic/FaceOffMeshRenderer.h"

namespace nuvik {

class DeepSmoothRenderer : public FaceOffMeshRenderer {
public:
    DeepSmoothRenderer(fusion::FusionEngine* engine, const std::string& name);
    // Frees the skin program, as release does.
    ~DeepSmoothRenderer() override;

    // Loads the masks and the template; always answers true.
    bool init() override;
    // Any of the three strengths at least 0.01.
    bool needRender() override;
    void release() override;
    void setPassUniforms(uint64_t pass) override;
    // The skin alone while it draws the triangles beyond the eyes.
    bgfx::ProgramHandle getProgram() override;
    // The pass's triangles near the eyes, then the others.
    void submitDraw() override;

    // Types 0 (skin), 2 (eye brightening) and 4 (under-eye lightening); others are ignored.
    void SetCosmeticStrength(int32_t type, float value);

private:
    // Sorts the pass's drawn triangles: first those that take the whole
    // program, in the table's order those that meet a folded triangle (all
    // of them while the skin program is missing), then those that may reach
    // an eye's opening or the band under it; last those of the skin alone.
    void splitTriangles();

    bgfx::ProgramHandle skinProgram_ = BGFX_INVALID_HANDLE;
    bool drawingSkin_ = false;
    uint16_t passIndices_[kFaceOffIndices] = {};
    int wholeIndices_ = 0;
    float strength2_ = 0.0f;
    float strength0_ = 0.0f;
    float strength4_ = 0.0f;
};

}  // namespace nuvik
