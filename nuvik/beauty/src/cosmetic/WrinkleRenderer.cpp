/*
 * Draws wrinkle smoothing with the mesh, masks and per-face uniforms that the base class provides,
 * adding a strength and a texel offset. init loads the template and the mask, needRender tests the
 * strength, and setPassUniforms hands both values to the shader for the pass it is given. Strength
 * and offset are plain members, so a value set between frames is used by the next pass.
 */
#include "nuvik/beauty/src/cosmetic/WrinkleRenderer.h"

#include "nuvik/base/src/log/Logger.h"
#include "nuvik/beauty/src/EffectActivity.h"

#define NUVIK_LOG_SOURCE "nuvik/beauty/src/cosmetic/wrinkle_renderer"

namespace nuvik {

namespace {

constexpr int32_t kWrinkleType = 1;
// Longer than the short-string buffer: made once, not per pass.
const std::string kOpacityUniform = "u_wrinkleOpacity";

}  // namespace

WrinkleRenderer::WrinkleRenderer(fusion::FusionEngine* engine, const std::string& name)
    : FaceOffMeshRenderer(engine, name, "vs_beauty_wrinkle", "fs_beauty_wrinkle", false,
                          {{"FilterResource/faceoff/wrinklemask.jpg", "s_texColor2", 2, kEyeLightenWidth, kEyeLightenHeight, true}}) {
    // The frame is read at the pixel drawn only.
    setPixelFetchShader("fs_beauty_wrinkle_fetch");
}

bool WrinkleRenderer::init() {
    NUVIK_LOG(LOG_LEVEL_INFO, 40, "nuvik::WrinkleRenderer::init", "WrinkleRenderer::init()");
    // Calls the init of FrameBufferFetchRenderer directly, passing over the one of
    // FaceOffMeshRenderer; the template and masks are therefore loaded here.
    fusion::FrameBufferFetchRenderer::init();
    // Cleared before both loads, so that a failure in an earlier init does not outlast this one.
    loadFailed_ = false;
    mesh_.reset();
    if (!setEyeLightenTemplate(mesh_)) {
        loadFailed_ = true;
    }
    loadMasks();
    return true;
}

bool WrinkleRenderer::needRender() {
    return isActive(Activity::Cosmetic, strength_);
}

void WrinkleRenderer::release() {
    NUVIK_LOG(LOG_LEVEL_INFO, 70, "nuvik::WrinkleRenderer::release", "WrinkleRenderer::release()");
    FaceOffMeshRenderer::release();
}

void WrinkleRenderer::setPassUniforms(uint64_t pass) {
    bindMasks();
    setVec4(kOpacityUniform, strength_, 0.0f, 0.0f, 0.0f);
    setVec4("u_texelOffset", texelOffsetX_, texelOffsetY_, 0.0f, 0.0f);
    setSkinSamples(pass);
    setEyeOpenings(pass);
    lendFaceMesh(pass);
}

void WrinkleRenderer::SetCosmeticStrength(int32_t type, float value) {
    if (type != kWrinkleType) {
        NUVIK_LOG(LOG_LEVEL_ERROR, 115, "nuvik::WrinkleRenderer::SetCosmeticStrength",
                  "wrinkle renderer not support this type %d", type);
        return;
    }
    strength_ = value;
}

}  // namespace nuvik
