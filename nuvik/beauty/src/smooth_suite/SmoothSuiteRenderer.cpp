#include "nuvik/beauty/src/smooth_suite/SmoothSuiteRenderer.h"

#include <cmath>

#include "nuvik/base/src/log/Logger.h"
#include "nuvik/beauty/src/TableTexture.h"
#include "nuvik/fusion_engine/src/ViewIds.h"

#define NUVIK_LOG_SOURCE "nuvik/beauty/src/smooth_suite/SmoothSuiteRenderer"

namespace nuvik {

namespace {

constexpr const char* kColorTable = "FilterResource/facecolor/baixi_lf.png";
constexpr uint32_t kReferenceSize = 480;
constexpr double kActiveStrength = 0.01;

}  // namespace

SmoothSuiteRenderer::SmoothSuiteRenderer(fusion::FusionEngine* engine, const std::string& name)
    : fusion::SimpleRenderer(engine, name, "vs_simple_smooth_suite", "fs_simple_smooth_suite", fusion::kEffectsView) {}

SmoothSuiteRenderer::~SmoothSuiteRenderer() {
    destroyColorTable();
}

bool SmoothSuiteRenderer::init() {
    NUVIK_LOG(LOG_LEVEL_INFO, 29, "nuvik::SmoothSuiteRenderer::init", "SmoothSuiteRenderer::init()");
    colorTable_ = bindTableTexture(*this, kColorTable);
    hasColorTable_ = bgfx::isValid(colorTable_);
    width_ = kReferenceSize;
    height_ = kReferenceSize;
    return fusion::SimpleRenderer::init();
}

bool SmoothSuiteRenderer::needRender() {
    return double(param1_) > kActiveStrength || double(param2_) > kActiveStrength ||
           double(param3_) > kActiveStrength;
}

void SmoothSuiteRenderer::render() {
    if (!hasColorTable_) {
        param2_ = 0.0f;
    }
    setVec4("u_adjustParams", param1_, param2_, param3_, 0.0f);
    setVec4("u_size", static_cast<float>(width_), static_cast<float>(height_), 0.0f, 0.0f);
    setFloatArray("u_skinColor", skin_.data(), static_cast<uint16_t>(skin_.size()));
    fusion::SimpleRenderer::render();
}

void SmoothSuiteRenderer::release() {
    NUVIK_LOG(LOG_LEVEL_INFO, 22, "nuvik::SmoothSuiteRenderer::release", "SmoothSuiteRenderer::release()");
    destroyColorTable();
    fusion::SimpleRenderer::release();
}

void SmoothSuiteRenderer::setSize(uint32_t width, uint32_t height) {
    width_ = width;
    height_ = height;
}

bool SmoothSuiteRenderer::store(float& field, float value) {
    if (!(std::fabs(field - value) > kChangeThreshold)) {
        return false;
    }
    field = value;
    return true;
}

void SmoothSuiteRenderer::destroyColorTable() {
    if (bgfx::isValid(colorTable_)) {
        bgfx::destroy(colorTable_);
        colorTable_ = BGFX_INVALID_HANDLE;
    }
    hasColorTable_ = false;
}

}  // namespace nuvik
