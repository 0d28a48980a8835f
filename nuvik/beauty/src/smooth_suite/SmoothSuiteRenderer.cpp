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
// places, the fade of their nearness (0 past the last face) and its full;
// the x, y and constant terms of each outline's U and V, and its forehead's
// factor.
constexpr size_t kPlaceX = 0, kPlaceY = 4, kFade = 8, kFull = 12;
constexpr size_t kAcrossX = 40, kAcrossY = 44, kAcross1 = 48, kUpX = 52, kUpY = 56, kUp1 = 60, kTop = 100;
// The ramp of each face's nose: 0 holds nothing back.
constexpr size_t kNoseRamp = (kSkinColorRows + 4) * 4;
// The outline's nearness is 3.333 - U² - max(V, V * top)²: none beyond the
// ellipse of this radius in U and V.
constexpr float kOutlineRoot = 1.8257419f;
// Variant bits: the combination of active strengths and the following table
// (kTable, kSmooth, kTone, kSharpen), then the face lanes judged (kLaneShift).
constexpr int kTable = 8, kSmooth = 4, kTone = 2, kSharpen = 1, kLaneShift = 4;
constexpr int kLaneCounts[] = {0, 1, 2, 4};
// The index of kLaneCounts that judges `lanes` face lanes.
int laneIndexOf(int lanes) {
    return lanes <= 2 ? lanes : 3;
}
// How many lanes the bits set, and how many lanes up to the last one set.
int laneCount(unsigned lanes) {
    int count = 0;
    for (; lanes != 0; lanes &= lanes - 1) ++count;
    return count;
}
int lanesUpTo(unsigned lanes) {
    int count = 0;
    for (; lanes != 0; lanes >>= 1) ++count;
    return count;
}
// Sorts the n edges and drops repeats; answers how many stay.
size_t sortedEdges(uint16_t* edges, size_t n) {
    std::sort(edges, edges + n);
    return size_t(std::unique(edges, edges + n) - edges);
}
// The box of the points added.
struct Bounds {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void add(float x, float y) { x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y); }
};
// Grows bounds by the half ellipse U² + (scale V)² < kOutlineRoot² on the
// side of V that side's sign gives (U and V affine in the pixel: x, y and
// constant terms); false where the map cannot be inverted. The half's box
// holds its ends on V = 0 and those of the ellipse's extremes in x and y that
// lie on its side.
bool addHalfEllipse(const float u[3], const float v[3], float scale, float side, Bounds& bounds) {
    const float vx = v[0] * scale, vy = v[1] * scale, v1 = v[2] * scale;
    const float det = u[0] * vy - u[1] * vx;
    if (!std::isfinite(det) || !(std::fabs(det) > 1e-12f)) return false;
    // The pixel of (U, scale V) = q: the inverse map.
    const float ix[2] = {vy / det, -u[1] / det}, iy[2] = {-vx / det, u[0] / det};
    const float cx = -(ix[0] * u[2] + ix[1] * v1), cy = -(iy[0] * u[2] + iy[1] * v1);
    const auto addAt = [&](float qu, float qv) { bounds.add(cx + ix[0] * qu + ix[1] * qv, cy + iy[0] * qu + iy[1] * qv); };
    addAt(kOutlineRoot, 0.0f);
    addAt(-kOutlineRoot, 0.0f);
    for (const float* row : {ix, iy}) {
        const float length = std::hypot(row[0], row[1]);
        for (const float sign : {1.0f, -1.0f}) {
            const float qu = sign * kOutlineRoot * row[0] / length, qv = sign * kOutlineRoot * row[1] / length;
            if (qv * side >= 0.0f) addAt(qu, qv);
        }
    }
    return std::isfinite(bounds.x0) && std::isfinite(bounds.y0) && std::isfinite(bounds.x1) && std::isfinite(bounds.y1);
}
// A draw's faces: every lane of the uniform as it stands.
constexpr unsigned kAllLanes = ~0u;
// Edges of the cells the faces' reaches and skin boxes cut the frame into,
// on one axis.
constexpr size_t kEdges = 2 + 4 * kMaxSkinFaces;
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
    const auto add = [this](int variant, Region region, bool scissored, unsigned faces) {
        chooseVariant(variant);
        draws_[drawCount_++] = {variant, region, scissored, faces};
    };
    // The lanes holding faces, rounded up to a packed count; none where no
    // face is known ([2].x is 0), and then skin is judged everywhere.
    unsigned known = 0;
    for (size_t k = 0; k < kMaxSkinFaces; ++k) {
        if (skin_[kFade + k] > 0.0f && skin_[kFull + k] > 0.0f) known |= 1u << k;
    }
    if (!(skin_[kFade] > 0.0f)) known = 0;
    if ((strengths & (kSmooth | kTone)) == 0 || known == 0 || !findFaceReaches()) {
        const int lanes = lanesUpTo(known);
        add(strengths | ((strengths & (kSmooth | kTone)) ? laneIndexOf(lanes) << kLaneShift : 0), {}, false,
            kAllLanes);
        return;
    }
    // Beyond the faces' reach skin is exactly 0, and within one face's reach
    // no other face is near; skin is 0 too beyond a face's outline, so
    // within a reach only the box of the outline (faceSkin_) can change.
    // So the frame is cut by the edges of the faces' reaches and skin boxes
    // into cells: a cell in no face's skin box is copied raw, or drawn with
    // the variant of sharpening and the table alone; a cell in one is drawn
    // by the variant of as many lanes as faces reach it, those faces moved
    // to the first lanes (laneSkin): the lanes left out would change nothing
    // there. Neighbouring cells of a row alike are one draw.
    const fusion::FrameBuffer& input = *inputs_.front();
    copyFirst_ = (strengths & (kTable | kSharpen)) == 0 &&
                 !output_->isDifferent(input.width(), input.height(), input.options().format);
    uint16_t xs[kEdges], ys[kEdges];
    size_t nx = 0, ny = 0;
    xs[nx++] = 0, xs[nx++] = input.width(), ys[ny++] = 0, ys[ny++] = input.height();
    for (size_t k = 0; k < kMaxSkinFaces; ++k) {
        if (!(known >> k & 1)) continue;
        for (const Region& r : {faceReach_[k], faceSkin_[k]}) {
            xs[nx++] = r.x, xs[nx++] = uint16_t(r.x + r.width), ys[ny++] = r.y, ys[ny++] = uint16_t(r.y + r.height);
        }
    }
    nx = sortedEdges(xs, nx), ny = sortedEdges(ys, ny);
    const auto within = [](uint16_t x, uint16_t y, const Region& r) {
        return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
    };
    for (size_t j = 0; j + 1 < ny; ++j) {
        // The faces that reach the cell from (column, row j), and whether one's skin box holds it.
        const auto cellAt = [&](size_t column, bool& skin) {
            unsigned faces = 0;
            skin = false;
            for (size_t k = 0; k < kMaxSkinFaces; ++k) {
                if (!(known >> k & 1)) continue;
                if (within(xs[column], ys[j], faceReach_[k])) faces |= 1u << k;
                skin = skin || within(xs[column], ys[j], faceSkin_[k]);
            }
            return faces;
        };
        for (size_t i = 0; i + 1 < nx;) {
            bool skin = false, next = false;
            const unsigned faces = cellAt(i, skin);
            size_t end = i + 1;
            while (end + 1 < nx && cellAt(end, next) == faces && next == skin) ++end;
            const Region cell{xs[i], ys[j], uint16_t(xs[end] - xs[i]), uint16_t(ys[j + 1] - ys[j])};
            if (skin) {
                add(strengths | laneIndexOf(laneCount(faces)) << kLaneShift, cell, true, faces);
            } else if (!copyFirst_) {
                add(strengths & (kTable | kSharpen), cell, true, 0);
            }
            i = end;
        }
    }
}

bool SmoothSuiteRenderer::findFaceReaches() {
    if (inputs_.empty() || output_ == nullptr) {
        return false;
    }
    const fusion::FrameBuffer& input = *inputs_.front();
    const uint16_t width = input.width(), height = input.height();
    const auto clampTo = [](float value, uint16_t size) {
        return static_cast<uint16_t>(std::clamp(value, 0.0f, float(size)));
    };
    const auto box = [&](float x, float y, float reachX, float reachY) {
        const uint16_t x0 = clampTo(std::floor(x - reachX), width), x1 = clampTo(std::ceil(x + reachX), width);
        const uint16_t y0 = clampTo(std::floor(y - reachY), height), y1 = clampTo(std::ceil(y + reachY), height);
        return Region{x0, y0, uint16_t(x1 - std::min(x0, x1)), uint16_t(y1 - std::min(y0, y1))};
    };
    for (size_t k = 0; k < kMaxSkinFaces; ++k) {
        faceReach_[k] = {};
        faceSkin_[k] = {};
        if (!(skin_[kFade + k] > 0.0f) || !(skin_[kFull + k] > 0.0f)) continue;
        // Skin needs a nearness above 0, full - fade * distance^2, so no
        // pixel farther than sqrt(full / fade) from a face's place is near it.
        const float reach = std::sqrt(skin_[kFull + k] / skin_[kFade + k]) + kReachMargin;
        faceReach_[k] = box(skin_[kPlaceX + k], skin_[kPlaceY + k], reach, reach);
        // And the outline's nearness above 0: U² + max(V, V * top)² below
        // kOutlineRoot², that is below the eyes (V < 0) the half ellipse of
        // U and min(top, 1) V, above them that of U and max(top, 1) V. An
        // outline that bounds nothing leaves the reach.
        const float top = skin_[kTop + k];
        const float u[3] = {skin_[kAcrossX + k], skin_[kAcrossY + k], skin_[kAcross1 + k]};
        const float v[3] = {skin_[kUpX + k], skin_[kUpY + k], skin_[kUp1 + k]};
        const Region& near = faceReach_[k];
        Region outline = near;
        Bounds bounds;
        if (top > 0.0f && addHalfEllipse(u, v, std::min(top, 1.0f), -1.0f, bounds) &&
            addHalfEllipse(u, v, std::max(top, 1.0f), 1.0f, bounds)) {
            const float cx = (bounds.x0 + bounds.x1) * 0.5f, cy = (bounds.y0 + bounds.y1) * 0.5f;
            outline = box(cx, cy, (bounds.x1 - bounds.x0) * 0.5f + kReachMargin,
                          (bounds.y1 - bounds.y0) * 0.5f + kReachMargin);
        }
        // Within both.
        const uint16_t x0 = std::max(near.x, outline.x), y0 = std::max(near.y, outline.y);
        const uint16_t x1 = std::min(near.x + near.width, outline.x + outline.width);
        const uint16_t y1 = std::min(near.y + near.height, outline.y + outline.height);
        faceSkin_[k] = x1 > x0 && y1 > y0 ? Region{x0, y0, uint16_t(x1 - x0), uint16_t(y1 - y0)} : Region{};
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
        const float* skin = draw.faces == kAllLanes ? skin_.data() : laneSkin(draw.faces);
        setFloatArray("u_skinColor", skin, static_cast<uint16_t>(kSkinColorRows * 4));
        setFloatArray("u_skinNose", skin + kSkinColorRows * 4, static_cast<uint16_t>(kSkinNoseRows * 4));
        setFloatArray("u_skinSides", skin + (kSkinColorRows + kSkinNoseRows) * 4,
                      static_cast<uint16_t>(kSkinSideRows * 4));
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

const float* SmoothSuiteRenderer::laneSkin(unsigned faces) {
    // Rows 4 and 5 hold what all faces share; every other row one value per
    // lane. A lane past the faces is never near (fade 0, full -1) and holds
    // back on no nose.
    constexpr size_t kLanes = kMaxSkinFaces, kSharedRows[] = {4, 5};
    laneSkin_ = skin_;
    size_t lane = 0;
    for (size_t k = 0; k < kLanes; ++k) {
        if (!(faces >> k & 1)) continue;
        for (size_t row = 0; row < skin_.size() / kLanes; ++row) {
            if (row != kSharedRows[0] && row != kSharedRows[1]) laneSkin_[row * kLanes + lane] = skin_[row * kLanes + k];
        }
        ++lane;
    }
    for (; lane < kLanes; ++lane) {
        laneSkin_[kFade + lane] = 0.0f;
        laneSkin_[kFull + lane] = -1.0f;
        laneSkin_[kNoseRamp + lane] = 0.0f;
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
    // Written as a negated test so that a NaN value, for which every comparison is false, is
    // rejected instead of stored.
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
        // Marks the texture as gone, so the destructor does not destroy it again after release().
        colorTable_ = BGFX_INVALID_HANDLE;
    }
    hasColorTable_ = false;
}

}  // namespace nuvik
