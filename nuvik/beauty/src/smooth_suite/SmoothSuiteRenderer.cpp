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
// Rows of the skin uniform (SkinReference::uniform) read here: the faces'
// places, the fade of their nearness (0 past the last face) and its full.
constexpr size_t kPlaceX = 0, kPlaceY = 4, kFade = 8, kFull = 12;
// Variant bits: the combination of active strengths and the following table
// (kTable, kSmooth, kTone, kSharpen), then the face lanes judged (kLaneShift).
constexpr int kTable = 8, kSmooth = 4, kTone = 2, kSharpen = 1, kLaneShift = 4;
constexpr int kLaneCounts[] = {0, 1, 2, 4};
// The variant's fragment shader: one digit per strength (smoothing, tone,
// sharpening), "_lut" when the table follows, and where skin is judged "_f"
// and the number of face lanes (0: no face known, the broad rule).
std::string variantShader(int variant) {
    std::string name = "fs_simple_smooth_suite_";
    for (int bit = kSmooth; bit > 0; bit >>= 1) name += (variant & bit) ? '1' : '0';
    if (variant & kTable) name += "_lut";
    if (variant & (kSmooth | kTone)) name += "_f" + std::to_string(kLaneCounts[variant >> kLaneShift]);
    return name;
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
    planDraws(bindFollowingTable());
    fusion::SimpleRenderer::render();
}

void SmoothSuiteRenderer::planDraws(bool tabling) {
    // Active as the shader counts it: above 0 once clamped to 0..1.
    const int strengths = (tabling ? kTable : 0) | (param1_ > 0.0f ? kSmooth : 0) | (param2_ > 0.0f ? kTone : 0) |
                          (param3_ > 0.0f ? kSharpen : 0);
    copyFirst_ = false;
    drawCount_ = 0;
    const auto add = [this](int variant, Region region, bool scissored, int lane = -1) {
        chooseVariant(variant);
        draws_[drawCount_++] = {variant, region, scissored, lane};
    };
    // The lanes holding faces, rounded up to a packed count; none where no
    // face is known ([2].x is 0), and then skin is judged everywhere.
    int lanes = 0;
    for (int k = 0; k < int(kMaxSkinFaces); ++k) {
        if (skin_[kFade + k] > 0.0f) lanes = k + 1;
    }
    if (!(skin_[kFade] > 0.0f)) lanes = 0;
    const int laneIndex = lanes == 0 ? 0 : lanes == 1 ? 1 : lanes == 2 ? 2 : 3;
    if ((strengths & (kSmooth | kTone)) == 0 || lanes == 0 || !findNearFaces()) {
        add(strengths | ((strengths & (kSmooth | kTone)) ? laneIndex << kLaneShift : 0), {}, false);
        return;
    }
    // Beyond the faces' reach skin is exactly 0: smoothing and tone leave
    // every pixel there as it is, so the frame is either copied raw or drawn
    // with the variant of sharpening and the table alone, and the full
    // variant draws only the reach.
    const fusion::FrameBuffer& input = *inputs_.front();
    copyFirst_ = (strengths & (kTable | kSharpen)) == 0 &&
                 !output_->isDifferent(input.width(), input.height(), input.options().format);
    const int outside = strengths & (kTable | kSharpen);
    if (faceReachesApart_) {
        // Each face's reach on its own, judged by the one-lane variant with
        // the face moved to the first lane: within it no other face is near,
        // so the other lanes would change nothing. The frame beneath first,
        // where it is not copied.
        if (!copyFirst_) add(outside, {}, false);
        for (int k = 0; k < int(kMaxSkinFaces); ++k) {
            if (faceReach_[k].width > 0) add(strengths | 1 << kLaneShift, faceReach_[k], true, k);
        }
        return;
    }
    if (!copyFirst_) {
        const Region& r = nearRegion_;
        const uint16_t w = input.width(), h = input.height(), right = uint16_t(r.x + r.width),
                       bottom = uint16_t(r.y + r.height);
        const Region bands[] = {{0, 0, w, r.y},
                                {0, bottom, w, uint16_t(h > bottom ? h - bottom : 0)},
                                {0, r.y, r.x, r.height},
                                {right, r.y, uint16_t(w > right ? w - right : 0), r.height}};
        for (const Region& band : bands) {
            if (band.width > 0 && band.height > 0) add(outside, band, true);
        }
    }
    add(strengths | laneIndex << kLaneShift, nearRegion_, true);
}

bool SmoothSuiteRenderer::findNearFaces() {
    if (inputs_.empty() || output_ == nullptr) {
        return false;
    }
    const fusion::FrameBuffer& input = *inputs_.front();
    const uint16_t width = input.width(), height = input.height();
    const auto clampTo = [](float value, uint16_t size) {
        return static_cast<uint16_t>(std::clamp(value, 0.0f, float(size)));
    };
    // The pixels from left to right and top to bottom (rounded out), at
    // least one (a scissor never means "all").
    const auto regionOf = [&](float left, float top, float right, float bottom) {
        const uint16_t x0 = clampTo(std::floor(left), width), x1 = clampTo(std::ceil(right), width);
        const uint16_t y0 = clampTo(std::floor(top), height), y1 = clampTo(std::ceil(bottom), height);
        return Region{std::min(x0, uint16_t(width - 1)), std::min(y0, uint16_t(height - 1)),
                      std::max<uint16_t>(uint16_t(x1 - std::min(x0, x1)), 1),
                      std::max<uint16_t>(uint16_t(y1 - std::min(y0, y1)), 1)};
    };
    // Skin needs a nearness above 0, full - fade * distance^2, so no pixel
    // farther than sqrt(full / fade) from every face's place changes.
    float left = float(width), top = float(height), right = 0.0f, bottom = 0.0f;
    int faces = 0;
    for (size_t k = 0; k < kMaxSkinFaces; ++k) {
        faceReach_[k] = {};
        if (!(skin_[kFade + k] > 0.0f) || !(skin_[kFull + k] > 0.0f)) continue;
        const float reach = std::sqrt(skin_[kFull + k] / skin_[kFade + k]) + kReachMargin;
        const float x = skin_[kPlaceX + k], y = skin_[kPlaceY + k];
        faceReach_[k] = regionOf(x - reach, y - reach, x + reach, y + reach);
        ++faces;
        left = std::min(left, x - reach), right = std::max(right, x + reach);
        top = std::min(top, y - reach), bottom = std::max(bottom, y + reach);
    }
    nearRegion_ = regionOf(left, top, right, bottom);
    // Faces apart where no two reaches meet.
    const auto meet = [](const Region& a, const Region& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    faceReachesApart_ = faces > 1;
    for (size_t a = 0; a < kMaxSkinFaces; ++a) {
        for (size_t b = a + 1; b < kMaxSkinFaces; ++b) {
            if (faceReach_[a].width > 0 && faceReach_[b].width > 0 && meet(faceReach_[a], faceReach_[b])) {
                faceReachesApart_ = false;
            }
        }
    }
    return true;
}

void SmoothSuiteRenderer::bindOutput() {
    fusion::SimpleRenderer::bindOutput();
    if (!copyFirst_) {
        return;
    }
    // The frame whole by a raw copy, in this pass's library frame before the
    // draw, and the draw only over the faces' reach: outside it every pixel
    // would come out as it went in. The view's clear is off, as for the
    // frame-buffer-fetch passes, so the copy stays.
    const fusion::FrameBuffer& input = *inputs_.front();
    bgfx::setViewClear(view_, BGFX_CLEAR_NONE, 0x000000ff, 1.0f, 0);
    bgfx::blit(view_, output_->getTexture(0), 0, 0, input.getTexture(0), 0, 0, input.width(), input.height());
}

void SmoothSuiteRenderer::submitDraw() {
    bgfx::touch(view_);
    if (preRenderCallback_) {
        preRenderCallback_();
    }
    bindOutput();
    // Draws in one view run in the order submitted, each over its own region.
    for (size_t i = 0; i < drawCount_; ++i) {
        const Draw& draw = draws_[i];
        setFloatArray("u_skinColor", draw.lane < 0 ? skin_.data() : laneSkin(draw.lane),
                      static_cast<uint16_t>(skin_.size()));
        bindInputs();
        applyParameters();
        bgfx::setState(state_, 0);
        if (draw.scissored) {
            bgfx::setScissor(draw.region.x, draw.region.y, draw.region.width, draw.region.height);
        }
        bgfx::submit(view_, programOf(draw.variant), 0, BGFX_DISCARD_ALL);
    }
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

const float* SmoothSuiteRenderer::laneSkin(int lane) {
    // Rows 4 and 5 hold what all faces share; every other row one value per lane.
    constexpr size_t kLanes = kMaxSkinFaces, kSharedRows[] = {4, 5};
    laneSkin_ = skin_;
    for (size_t row = 0; row < skin_.size() / kLanes; ++row) {
        if (row != kSharedRows[0] && row != kSharedRows[1]) laneSkin_[row * kLanes] = skin_[row * kLanes + lane];
    }
    return laneSkin_.data();
}

void SmoothSuiteRenderer::chooseVariant(int variant) {
    if (!variantTried_[variant]) {
        variantTried_[variant] = true;
        variants_[variant] = loadProgram(vertexShader_.c_str(), variantShader(variant).c_str());
    }
}

bgfx::ProgramHandle SmoothSuiteRenderer::programOf(int variant) const {
    // Without the plain program the suite's shaders are broken and the pass
    // hands the frame on; a variant that did not load leaves the plain
    // program, which decides the same at run time.
    if (!bgfx::isValid(program_)) {
        return program_;
    }
    return bgfx::isValid(variants_[variant]) ? variants_[variant] : program_;
}

bgfx::ProgramHandle SmoothSuiteRenderer::getProgram() {
    return programOf(drawCount_ > 0 ? draws_[drawCount_ - 1].variant : 0);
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
