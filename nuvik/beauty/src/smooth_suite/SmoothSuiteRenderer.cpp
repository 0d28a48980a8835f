#include "nuvik/beauty/src/smooth_suite/SmoothSuiteRenderer.h"

#include <cmath>
#include <string>

#include "nuvik/base/src/log/Logger.h"
#include "nuvik/base/src/resutils.h"
#include "nuvik/beauty/src/EffectActivity.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/beauty/src/TableTexture.h"
#include "nuvik/beauty/src/lut/LookupLutRenderer.h"
#include "nuvik/fusion_engine/src/TextureRef.h"
#include "nuvik/fusion_engine/src/ViewIds.h"

#define NUVIK_LOG_SOURCE "nuvik/beauty/src/smooth_suite/SmoothSuiteRenderer"

namespace nuvik {

namespace {

constexpr const char* kColorTable = "FilterResource/facecolor/baixi_lf.png";
constexpr uint32_t kReferenceSize = 480;
// The variant's fragment shader: one digit per strength (bit 2 smoothing, bit
// 1 tone, bit 0 sharpening), then "_lut" when the table follows (bit 3).
std::string variantShader(int variant) {
    std::string name = "fs_simple_smooth_suite_";
    for (int bit = 2; bit >= 0; --bit) name += (variant >> bit & 1) ? '1' : '0';
    return variant & 8 ? name + "_lut" : name;
}

}  // namespace

SmoothSuiteRenderer::SmoothSuiteRenderer(fusion::FusionEngine* engine, const std::string& name)
    : fusion::SimpleRenderer(engine, name, "vs_simple_smooth_suite", "fs_simple_smooth_suite", fusion::kEffectsView) {
    for (bgfx::ProgramHandle& variant : variants_) variant = BGFX_INVALID_HANDLE;
}

SmoothSuiteRenderer::~SmoothSuiteRenderer() {
    destroyColorTable();
    destroyVariants();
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
    return isActive(Activity::Suite, param1_) || isActive(Activity::Suite, param2_) ||
           isActive(Activity::Suite, param3_);
}

void SmoothSuiteRenderer::render() {
    if (!hasColorTable_) {
        param2_ = 0.0f;
    }
    setVec4("u_adjustParams", param1_, param2_, param3_, 0.0f);
    setVec4("u_size", static_cast<float>(width_), static_cast<float>(height_), 0.0f, 0.0f);
    setFloatArray("u_skinColor", skin_.data(), static_cast<uint16_t>(skin_.size()));
    const bool tabling = bindFollowingTable();
    chooseVariant(tabling);
    fusion::SimpleRenderer::render();
}

bool SmoothSuiteRenderer::bindFollowingTable() {
    // Read at every frame: the host may change the table's strength, or its
    // image, without the chain being relinked.
    const bool tabling = followingTable_ && followingTable_->needRender();
    bgfx::TextureHandle table = BGFX_INVALID_HANDLE;
    if (tabling) {
        table = followingTable_->lutTexture();
    } else {
        // Never a table that may be destroyed meanwhile.
        getDefaultTexture(sharedDefaultTexture(), table);
    }
    setTexture("s_texColor2", fusion::TextureRef(table, 0, 0), 2);
    setVec4("u_lutParams", tabling ? followingTable_->intensity() : 0.0f, 0.0f, 0.0f, 0.0f);
    return tabling;
}

void SmoothSuiteRenderer::chooseVariant(bool tabling) {
    // Active as the shader counts it: above 0 once clamped to 0..1.
    variant_ = (tabling ? 8 : 0) | (param1_ > 0.0f ? 4 : 0) | (param2_ > 0.0f ? 2 : 0) | (param3_ > 0.0f ? 1 : 0);
    if (!variantTried_[variant_]) {
        variantTried_[variant_] = true;
        variants_[variant_] = loadProgram(vertexShader_.c_str(), variantShader(variant_).c_str());
    }
}

bgfx::ProgramHandle SmoothSuiteRenderer::getProgram() {
    // Without the plain program the suite's shaders are broken and the pass
    // hands the frame on; a variant that did not load leaves the plain
    // program, which decides the same at run time.
    if (!bgfx::isValid(program_)) {
        return program_;
    }
    return bgfx::isValid(variants_[variant_]) ? variants_[variant_] : program_;
}

void SmoothSuiteRenderer::release() {
    NUVIK_LOG(LOG_LEVEL_INFO, 22, "nuvik::SmoothSuiteRenderer::release", "SmoothSuiteRenderer::release()");
    destroyColorTable();
    destroyVariants();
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

void SmoothSuiteRenderer::destroyVariants() {
    for (int i = 0; i < kVariants; ++i) {
        if (bgfx::isValid(variants_[i])) {
            bgfx::destroy(variants_[i]);
            variants_[i] = BGFX_INVALID_HANDLE;
        }
        variantTried_[i] = false;
    }
}

void SmoothSuiteRenderer::destroyColorTable() {
    if (bgfx::isValid(colorTable_)) {
        bgfx::destroy(colorTable_);
        colorTable_ = BGFX_INVALID_HANDLE;
    }
    hasColorTable_ = false;
}

}  // namespace nuvik
