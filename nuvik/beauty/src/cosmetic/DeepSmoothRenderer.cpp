#include "nuvik/beauty/src/cosmetic/DeepSmoothRenderer.h"

#include <algorithm>

#include "nuvik/beauty/src/EffectActivity.h"
#include "nuvik/beauty/src/EffectTable.h"
#include "nuvik/base/src/log/Logger.h"
#include "nuvik/src/FaceAnalyzingManager.h"

#define NUVIK_LOG_SOURCE "nuvik/beauty/src/cosmetic/DeepSmoothRenderer"

namespace nuvik {

namespace {

// The eye mask is painted for a frame whose shorter side is this long.
constexpr double kLightenSide = 480.0;

}  // namespace

DeepSmoothRenderer::DeepSmoothRenderer(fusion::FusionEngine* engine, const std::string& name)
    : FaceOffMeshRenderer(engine, name, "vs_beauty_deep_smooth_v5", "fs_beauty_deep_smooth_v5", false,
                          {{"FilterResource/faceoff/eyemask.jpg", "s_texColor3", 3, kEyeLightenWidth, kEyeLightenHeight},
                           {"FilterResource/faceoff/eyebrowmask.jpg", "s_texColor4", 4, kEyeLightenWidth,
                            kEyeLightenHeight, true}}) {}

bool DeepSmoothRenderer::init() {
    NUVIK_LOG(LOG_LEVEL_INFO, 30, "nuvik::DeepSmoothRenderer::init", "DeepSmoothRenderer::init()");
    fusion::FrameBufferFetchRenderer::init();
    mesh_.reset();
    if (!setEyeLightenTemplate(mesh_)) {
        loadFailed_ = true;
    }
    loadMasks();
    return true;
}

bool DeepSmoothRenderer::needRender() {
    return isActive(Activity::Cosmetic, strength0_) || isActive(Activity::Cosmetic, strength2_) ||
           isActive(Activity::Cosmetic, strength4_);
}

void DeepSmoothRenderer::release() {
    NUVIK_LOG(LOG_LEVEL_INFO, 60, "nuvik::DeepSmoothRenderer::release", "DeepSmoothRenderer::release()");
    FaceOffMeshRenderer::release();
}

void DeepSmoothRenderer::setPassUniforms(uint64_t pass) {
    const float shorter = static_cast<float>(std::min(double(inputWidth_), double(inputHeight_)));
    const float scale = static_cast<float>(kLightenSide / shorter);
    setVec4("u_lightenSize", std::round(static_cast<float>(inputWidth_) * scale),
            std::round(static_cast<float>(inputHeight_) * scale), 0.0f, 0.0f);
    bindMasks();
    setVec4("u_eyeParam", static_cast<float>(double(strength2_) * 0.15), strength4_, 0.0f, 0.0f);
    setVec4("u_skinParam", strength0_, 0.0f, 0.0f, 0.0f);
    setSkinSamples(pass);
    setEyeOpenings(pass);
    lendFaceMesh(pass);
}

void DeepSmoothRenderer::SetCosmeticStrength(int32_t type, float value) {
    switch (type) {
    case COSMETIC_SKIN: strength0_ = value; break;
    case COSMETIC_EYES: strength2_ = value; break;
    case COSMETIC_DARK_CIRCLES: strength4_ = value; break;
    default: break;
    }
}

}  // namespace nuvik
