#include "nuvik/beauty/src/cosmetic/DeepSmoothRenderer.h"

#include <algorithm>
#include <cmath>

#include "nuvik/base/src/log/Logger.h"

#define NUVIK_LOG_SOURCE "nuvik/beauty/src/cosmetic/DeepSmoothRenderer"

namespace nuvik {

namespace {

constexpr float kActiveStrength = 0.01f;
// The eye mask is painted for a frame whose shorter side is this long.
constexpr double kLightenSide = 480.0;

}  // namespace

DeepSmoothRenderer::DeepSmoothRenderer(fusion::FusionEngine* engine, const std::string& name)
    : FaceOffMeshRenderer(engine, name, "vs_beauty_deep_smooth_v5", "fs_beauty_deep_smooth_v5", false) {}

DeepSmoothRenderer::~DeepSmoothRenderer() {
    destroyMask(eyeMask_);
    destroyMask(eyebrowMask_);
}

bool DeepSmoothRenderer::init() {
    NUVIK_LOG(LOG_LEVEL_INFO, 30, "nuvik::DeepSmoothRenderer::init", "DeepSmoothRenderer::init()");
    fusion::FrameBufferFetchRenderer::init();
    eyeMask_ = loadMask("FilterResource/faceoff/eyemask.jpg");
    eyebrowMask_ = loadMask("FilterResource/faceoff/eyebrowmask.jpg");
    mesh_.reset();
    if (!setEyeLightenTemplate(mesh_)) {
        loadFailed_ = true;
    }
    return true;
}

bool DeepSmoothRenderer::needRender() {
    return strength0_ >= kActiveStrength || strength2_ >= kActiveStrength || strength4_ >= kActiveStrength;
}

void DeepSmoothRenderer::release() {
    NUVIK_LOG(LOG_LEVEL_INFO, 60, "nuvik::DeepSmoothRenderer::release", "DeepSmoothRenderer::release()");
    destroyMask(eyeMask_);
    destroyMask(eyebrowMask_);
    fusion::FrameBufferFetchRenderer::release();
}

uint64_t DeepSmoothRenderer::getPassCount() {
    return facePasses(needRender());
}

void DeepSmoothRenderer::setPassUniforms(uint64_t pass) {
    const float shorter = static_cast<float>(std::min(double(inputWidth_), double(inputHeight_)));
    const float scale = static_cast<float>(kLightenSide / shorter);
    setVec4("u_lightenSize", std::round(static_cast<float>(inputWidth_) * scale),
            std::round(static_cast<float>(inputHeight_) * scale), 0.0f, 0.0f);
    setTexture("s_texColor3", fusion::TextureRef(eyeMask_, 0, 0), 3);
    setTexture("s_texColor4", fusion::TextureRef(eyebrowMask_, 0, 0), 4);
    setVec4("u_eyeParam", static_cast<float>(double(strength2_) * 0.15), strength4_, 0.0f, 0.0f);
    setVec4("u_skinParam", strength0_, 0.0f, 0.0f, 0.0f);
    setSkinSamples(pass);
    lendFaceMesh(pass);
}

void DeepSmoothRenderer::SetCosmeticStrength(int32_t type, float value) {
    switch (type) {
    case 0: strength0_ = value; break;
    case 2: strength2_ = value; break;
    case 4: strength4_ = value; break;
    default: break;
    }
}

}  // namespace nuvik
