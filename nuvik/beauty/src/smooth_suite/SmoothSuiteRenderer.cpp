#include "nuvik/beauty/src/smooth_suite/SmoothSuiteRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "nuvik/base/src/log/Logger.h"
#include "nuvik/base/src/resutils.h"
#include "nuvik/beauty/src/EffectActivity.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/beauty/src/TableTexture.h"
#include "nuvik/beauty/src/lut/LookupLutRenderer.h"
#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/TextureRef.h"
#include "nuvik/fusion_engine/src/ViewIds.h"

#define NUVIK_LOG_SOURCE "nuvik/beauty/src/smooth_suite/SmoothSuiteRenderer"

namespace nuvik {

namespace {

constexpr const char* kColorTable = "FilterResource/facecolor/baixi_lf.png";
constexpr uint32_t kReferenceSize = 480;
// Pixels added around the faces' reach: rounding never cuts a changed pixel off.
constexpr float kReachMargin = 2.0f;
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
    nearFaces_ = findNearFaces();
    fusion::SimpleRenderer::render();
}

bool SmoothSuiteRenderer::findNearFaces() {
    // Sharpening and a following table change every pixel; with faces
    // unknown skin is judged everywhere by the broad rule.
    constexpr size_t kPlaceX = 0, kPlaceY = 4, kFade = 8, kFull = 12;
    if ((variant_ & 9) != 0 || !(skin_[kFade] > 0.0f) || inputs_.empty() || output_ == nullptr) {
        return false;
    }
    const fusion::FrameBuffer& input = *inputs_.front();
    if (output_->isDifferent(input.width(), input.height(), input.options().format)) {
        return false;  // no raw copy between them
    }
    // Skin needs a nearness above 0, full - fade * distance^2, so no pixel
    // farther than sqrt(full / fade) from every face's place changes.
    float left = float(input.width()), top = float(input.height()), right = 0.0f, bottom = 0.0f;
    for (size_t k = 0; k < kMaxSkinFaces; ++k) {
        if (!(skin_[kFade + k] > 0.0f) || !(skin_[kFull + k] > 0.0f)) continue;
        const float reach = std::sqrt(skin_[kFull + k] / skin_[kFade + k]) + kReachMargin;
        left = std::min(left, skin_[kPlaceX + k] - reach), right = std::max(right, skin_[kPlaceX + k] + reach);
        top = std::min(top, skin_[kPlaceY + k] - reach), bottom = std::max(bottom, skin_[kPlaceY + k] + reach);
    }
    const auto clampTo = [](float value, uint16_t size) {
        return static_cast<uint16_t>(std::clamp(value, 0.0f, float(size)));
    };
    const uint16_t x0 = clampTo(std::floor(left), input.width()), x1 = clampTo(std::ceil(right), input.width());
    const uint16_t y0 = clampTo(std::floor(top), input.height()), y1 = clampTo(std::ceil(bottom), input.height());
    // An empty reach still draws one pixel, so the scissor never means "all".
    nearRegion_ = {x0, y0, std::max<uint16_t>(uint16_t(x1 - std::min(x0, x1)), 1),
                   std::max<uint16_t>(uint16_t(y1 - std::min(y0, y1)), 1)};
    return true;
}

void SmoothSuiteRenderer::bindOutput() {
    fusion::SimpleRenderer::bindOutput();
    if (!nearFaces_) {
        return;
    }
    // The frame whole by a raw copy, in this pass's library frame before the
    // draw, and the draw only over the faces' reach: outside it every pixel
    // would come out as it went in. The view's clear is off, as for the
    // frame-buffer-fetch passes, so the copy stays.
    const fusion::FrameBuffer& input = *inputs_.front();
    bgfx::setViewClear(view_, BGFX_CLEAR_NONE, 0x000000ff, 1.0f, 0);
    bgfx::blit(view_, output_->getTexture(0), 0, 0, input.getTexture(0), 0, 0, input.width(), input.height());
    bgfx::setScissor(nearRegion_.x, nearRegion_.y, nearRegion_.width, nearRegion_.height);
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
