#include "nuvik/beauty/src/cosmetic/DeepSmoothRenderer.h"

#include <algorithm>

#include "nuvik/base/src/log/Logger.h"
#include "nuvik/base/src/resutils.h"
#include "nuvik/beauty/src/EffectActivity.h"
#include "nuvik/beauty/src/EffectTable.h"
#include "nuvik/fusion_engine/src/Handles.h"
#include "nuvik/src/FaceAnalyzingManager.h"

#define NUVIK_LOG_SOURCE "nuvik/beauty/src/cosmetic/DeepSmoothRenderer"

namespace nuvik {

namespace {

// The eye mask is painted for a frame whose shorter side is this long.
constexpr double kLightenSide = 480.0;
// The most folded triangles told apart (beyond, every triangle keeps the
// table's order), and how far around one a triangle counts as meeting it
// (frame coordinates: far below a pixel).
constexpr int kMostFolds = 16;
constexpr float kFoldMargin = 1e-4f;

// Whether a triangle, its corners at frame (in the landmarks' pixels), may
// reach the opening of the eye whose frame eye is (see openingFrame) or the
// band under it: the opening spans the corners and its half height around
// its middle, the band lies within one half width below the lower lid. The
// frame is affine, so the corners bound every pixel; an eye without
// landmarks (all zero) counts as reached.
bool mayReachEye(const float eye[8], const float corners[3][2]) {
    constexpr float kMargin = 0.01f;
    float low[2] = {1e30f, 1e30f}, high[2] = {-1e30f, -1e30f};
    for (int k = 0; k < 3; ++k) {
        const float dx = corners[k][0] - eye[0], dy = corners[k][1] - eye[1];
        const float e[2] = {dx * eye[2] + dy * eye[3], dx * eye[4] + dy * eye[5]};
        for (int c = 0; c < 2; ++c) {
            low[c] = std::min(low[c], e[c]);
            high[c] = std::max(high[c], e[c]);
        }
    }
    const float middle = eye[6], half = eye[7];
    return high[0] > -1.0f - kMargin && low[0] < 1.0f + kMargin && high[1] > middle - std::max(half, 1e-3f) - kMargin &&
           low[1] < middle + half + 1.0f + kMargin;
}

}  // namespace

DeepSmoothRenderer::DeepSmoothRenderer(fusion::FusionEngine* engine, const std::string& name)
    : FaceOffMeshRenderer(engine, name, "vs_beauty_deep_smooth_v5", "fs_beauty_deep_smooth_v5", false,
                          {{"FilterResource/faceoff/eyemask.jpg", "s_texColor3", 3, kEyeLightenWidth, kEyeLightenHeight},
                           {"FilterResource/faceoff/eyebrowmask.jpg", "s_texColor4", 4, kEyeLightenWidth,
                            kEyeLightenHeight, true}}) {}

DeepSmoothRenderer::~DeepSmoothRenderer() {
    fusion::destroyIfValid(skinProgram_);
}

bool DeepSmoothRenderer::init() {
    NUVIK_LOG(LOG_LEVEL_INFO, 30, "nuvik::DeepSmoothRenderer::init", "DeepSmoothRenderer::init()");
    fusion::FrameBufferFetchRenderer::init();
    fusion::destroyIfValid(skinProgram_);
    skinProgram_ = loadProgram("vs_beauty_deep_smooth_v5", "fs_beauty_deep_smooth_v5_skin");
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
    fusion::destroyIfValid(skinProgram_);
    FaceOffMeshRenderer::release();
}

bgfx::ProgramHandle DeepSmoothRenderer::getProgram() {
    return drawingSkin_ ? skinProgram_ : FaceOffMeshRenderer::getProgram();
}

void DeepSmoothRenderer::splitTriangles() {
    // Without the skin program every triangle takes the whole one; without
    // eye values none needs it.
    const bool split = bgfx::isValid(skinProgram_);
    const bool eyes = strength2_ != 0.0f || strength4_ != 0.0f;
    // Where the mesh folds over itself the table's order decides which
    // triangle ends on top: the triangles that meet a folded one keep it.
    float folds[kMostFolds][4];
    const int folded = mesh_.foldedBounds(folds, kMostFolds);
    const uint16_t* drawn = mesh_.indices();
    const int count = mesh_.drawnTriangles() * 3;
    // The whole program's triangles from the front, those near a fold first
    // and in the table's order; the skin alone's from the back.
    int front = 0, back = count;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; i += 3) {
            float corners[3][2], low[2] = {1e30f, 1e30f}, high[2] = {-1e30f, -1e30f};
            for (int k = 0; k < 3; ++k) {
                const float* at = mesh_.vertex(drawn[i + k]) + 2;
                for (int c = 0; c < 2; ++c) {
                    low[c] = std::min(low[c], at[c]);
                    high[c] = std::max(high[c], at[c]);
                    corners[k][c] = at[c] * eyeOpenings_[c];
                }
            }
            const bool nearFold = folded > kMostFolds || std::any_of(folds, folds + folded, [&](const float* f) {
                                      return low[0] <= f[2] + kFoldMargin && f[0] - kFoldMargin <= high[0] &&
                                             low[1] <= f[3] + kFoldMargin && f[1] - kFoldMargin <= high[1];
                                  });
            if (pass == 0) {
                if (nearFold || !split) {
                    std::copy(drawn + i, drawn + i + 3, passIndices_ + front);
                    front += 3;
                }
                continue;
            }
            if (nearFold || !split) {
                continue;
            }
            // The eye values land in the openings as drawn: a judged face's
            // as followed.
            if (eyes && (mayReachEye(drawnOpenings_, corners) || mayReachEye(drawnOpenings_ + 8, corners))) {
                std::copy(drawn + i, drawn + i + 3, passIndices_ + front);
                front += 3;
            } else {
                back -= 3;
                std::copy(drawn + i, drawn + i + 3, passIndices_ + back);
            }
        }
    }
    wholeIndices_ = front;
}

void DeepSmoothRenderer::submitDraw() {
    const int count = mesh_.drawnTriangles() * 3;
    if (wholeIndices_ > 0) {
        mesh_.lendTo(*this, passIndices_, wholeIndices_);
        FaceOffMeshRenderer::submitDraw();
    }
    // Without the skin value the skin alone changes nothing, and its
    // triangles, meeting no fold, cover no pixel another one draws.
    if (count > wholeIndices_ && strength0_ != 0.0f) {
        mesh_.lendTo(*this, passIndices_ + wholeIndices_, count - wholeIndices_);
        drawingSkin_ = true;
        FaceOffMeshRenderer::submitDraw();
        drawingSkin_ = false;
    }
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
    splitTriangles();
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
