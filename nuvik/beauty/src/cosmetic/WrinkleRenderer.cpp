#include "nuvik/beauty/src/cosmetic/WrinkleRenderer.h"

#include "nuvik/base/src/log/Logger.h"

#define NUVIK_LOG_SOURCE "nuvik/beauty/src/cosmetic/wrinkle_renderer"

namespace nuvik {

namespace {

constexpr float kActiveStrength = 0.01f;
constexpr int32_t kWrinkleType = 1;
// Longer than the short-string buffer: made once, not per pass.
const std::string kOpacityUniform = "u_wrinkleOpacity";

}  // namespace

WrinkleRenderer::WrinkleRenderer(fusion::FusionEngine* engine, const std::string& name)
    : FaceOffMeshRenderer(engine, name, "vs_beauty_wrinkle", "fs_beauty_wrinkle", false) {}

WrinkleRenderer::~WrinkleRenderer() {
    destroyMask(wrinkleMask_);
}

bool WrinkleRenderer::init() {
    NUVIK_LOG(LOG_LEVEL_INFO, 40, "nuvik::WrinkleRenderer::init", "WrinkleRenderer::init()");
    fusion::FrameBufferFetchRenderer::init();
    loadFailed_ = false;
    wrinkleMask_ = loadMask("FilterResource/faceoff/wrinklemask.jpg", kEyeLightenWidth, kEyeLightenHeight);
    mesh_.reset();
    if (!setEyeLightenTemplate(mesh_)) {
        loadFailed_ = true;
    }
    return true;
}

bool WrinkleRenderer::needRender() {
    return strength_ >= kActiveStrength;
}

void WrinkleRenderer::release() {
    NUVIK_LOG(LOG_LEVEL_INFO, 70, "nuvik::WrinkleRenderer::release", "WrinkleRenderer::release()");
    destroyMask(wrinkleMask_);
    fusion::FrameBufferFetchRenderer::release();
}

uint64_t WrinkleRenderer::getPassCount() {
    return facePasses(needRender());
}

void WrinkleRenderer::setPassUniforms(uint64_t pass) {
    setTexture("s_texColor2", fusion::TextureRef(wrinkleMask_, 0, 0), 2);
    setVec4(kOpacityUniform, strength_, 0.0f, 0.0f, 0.0f);
    setVec4("u_texelOffset", texelOffsetX_, texelOffsetY_, 0.0f, 0.0f);
    setSkinSamples(pass);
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
