#include "nuvik/beauty/src/cosmetic/FaceFeatureRenderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "nuvik/beauty/src/EffectActivity.h"
#include "nuvik/beauty/src/EffectTable.h"
#include "nuvik/base/src/log/Logger.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/beauty/src/TableTexture.h"
#include "nuvik/beauty/src/cosmetic/FaceOffDocument.h"
#include "nuvik/detector/src/FaceShape.h"
#include "nuvik/detector/src/LandmarkIndex.h"
#include "nuvik/src/FaceAnalyzingManager.h"

#define NUVIK_LOG_SOURCE "nuvik/beauty/src/cosmetic/FaceFeatureRenderer"

namespace nuvik {

namespace {

// The template image both documents describe.
constexpr float kTemplateWidth = 800.0f;
constexpr float kTemplateHeight = 1067.0f;
// Share of the way a new lip gap moves the followed one: the ramp from a
// tenth to a fifth of the mouth's width is a pixel or two on a small face,
// where half a pixel of tracker noise would swing the whitening by half.
constexpr float kGapFollow = 0.25f;
// Below this half gap between the inner lips (in the landmarks' pixels) the
// teeth shader sees no teeth: its ramp starts at a quarter pixel, and the
// margin keeps its rounding on the safe side.
constexpr float kLeastHalfGap = 0.2f;

}  // namespace

const char* const FaceFeatureRenderer::kDefaultLipsLutPath = "FilterResource/faceoff/video_wuguanliti/lips_lut.png";

FaceFeatureRenderer::FaceFeatureRenderer(fusion::FusionEngine* engine, const std::string& name)
    : FaceOffMeshRenderer(engine, name, "vs_beauty_face_feature_v5", "fs_beauty_face_feature_v5", true,
                          {{"FilterResource/faceoff/video_wuguanliti/lips_mask.png", "s_texColor4", 4,
                            uint16_t(kTemplateWidth), uint16_t(kTemplateHeight), true, FaceOffVertices::TEMPLATE_2},
                           {"FilterResource/faceoff/video_wuguanliti/teeth_lut.png", "s_texColor7", 7, kTableSide,
                            kTableSide}}) {
    setLipsLutPath(kDefaultLipsLutPath);
}

bool FaceFeatureRenderer::init() {
    NUVIK_LOG(LOG_LEVEL_INFO, 40, "nuvik::FaceFeatureRenderer::init", "FaceFeatureRenderer::init()");
    fusion::FrameBufferFetchRenderer::init();
    mesh_.reset();
    FaceOffParams params;
    FaceOffParams lips;
    if (readFaceOffParams("video_wuguanliti/params.rzq", params) &&
        readFaceOffParams("video_wuguanliti/lips_mask.rzq", lips)) {
        detector::PointPair points[kFaceOffTemplatePoints];
        copyFaceOffPoints(params, points);
        mesh_.setTemplate(FaceOffVertices::TEMPLATE_1, points, kTemplateWidth, kTemplateHeight);
        copyFaceOffPoints(lips, points);
        mesh_.setTemplate(FaceOffVertices::TEMPLATE_2, points, kTemplateWidth, kTemplateHeight);
    } else {
        NUVIK_LOG(LOG_LEVEL_INFO, 69, "nuvik::FaceFeatureRenderer::init",
                  "[KVBeautyV5FaceFeatureFilter]: init, empty config data");
        loadFailed_ = true;
    }
    loadMasks();
    return true;
}

bool FaceFeatureRenderer::needRender() {
    return isActive(Activity::Teeth, strength_);
}

void FaceFeatureRenderer::release() {
    NUVIK_LOG(LOG_LEVEL_INFO, 90, "nuvik::FaceFeatureRenderer::release", "FaceFeatureRenderer::release()");
    FaceOffMeshRenderer::release();
}

float FaceFeatureRenderer::mouthOpening(float cornerDistance, float lipGap) {
    if (!(cornerDistance > 0.0f)) {
        return 0.0f;
    }
    const float excess = lipGap - cornerDistance * 0.1f;
    const double t = double(excess) / (double(cornerDistance) * 0.1);
    return static_cast<float>(std::max(0.0, std::min(1.0, t)));
}

void FaceFeatureRenderer::setFaces(const FaceList& faces) {
    tracked_ = faces;
}

void FaceFeatureRenderer::render() {
    // Faces no longer tracked start afresh when they come back.
    for (auto it = lipGaps_.begin(); it != lipGaps_.end();) {
        const bool tracked = std::any_of(tracked_.begin(), tracked_.end(),
                                         [&](const auto& face) { return face->getId() == it->first; });
        it = tracked ? std::next(it) : lipGaps_.erase(it);
    }
    faces_.clear();
    openings_.clear();
    for (const auto& face : tracked_) {
        const float opening = followOpening(*face);
        if (mayShowTeeth(*face, opening)) {
            faces_.push_back(face);
            openings_.push_back(opening);
        }
    }
    FaceOffMeshRenderer::render();
}

float FaceFeatureRenderer::followOpening(const FaceAnalyzingManager& face) {
    const detector::PointPair* p = face.getLandmarks(detector::SHAPE_165);
    if (p == nullptr) {
        return 0.0f;
    }
    const float corners = pointDistance(p[detector::lm::MOUTH_CORNER_A][0], p[detector::lm::MOUTH_CORNER_A][1],
                                        p[detector::lm::MOUTH_CORNER_B][0], p[detector::lm::MOUTH_CORNER_B][1]);
    const float gap = pointDistance(p[detector::lm::LOWER_LIP_INNER_CENTRE][0], p[detector::lm::LOWER_LIP_INNER_CENTRE][1],
                                    p[detector::lm::UPPER_LIP_INNER_CENTRE][0], p[detector::lm::UPPER_LIP_INNER_CENTRE][1]);
    if (!std::isfinite(corners) || !std::isfinite(gap)) {
        return 0.0f;
    }
    const auto [kept, fresh] = lipGaps_.try_emplace(face.getId(), std::array<float, 2>{corners, gap});
    std::array<float, 2>& mouth = kept->second;
    if (!fresh) {
        mouth[0] += (corners - mouth[0]) * kGapFollow;
        mouth[1] += (gap - mouth[1]) * kGapFollow;
    }
    return mouthOpening(mouth[0], mouth[1]);
}

bool FaceFeatureRenderer::mayShowTeeth(const FaceAnalyzingManager& face, float opening) const {
    namespace lm = detector::lm;
    if (opening > 0.0f) {
        return true;
    }
    const detector::PointPair* p = face.getLandmarks(detector::SHAPE_165);
    float frame[8] = {};
    if (p == nullptr || !openingFrame(p, lm::MOUTH_CORNER_A, lm::MOUTH_CORNER_B, lm::LOWER_LIP_INNER_CENTRE,
                                      lm::UPPER_LIP_INNER_CENTRE, frame)) {
        return false;
    }
    // The half gap in the landmarks' pixels, as the shader works it out.
    return frame[7] / std::hypot(frame[2], frame[3]) >= kLeastHalfGap;
}

void FaceFeatureRenderer::setPassUniforms(uint64_t pass) {
    bindMasks();
    const float values[5] = {0.0f, 0.0f, openings_[pass] * strength_, 0.0f, 0.0f};
    setFloatArray("u_param", values, 5);
    setMouthOpening(pass);
    lendFaceMesh(pass);
}

void FaceFeatureRenderer::setMouthOpening(uint64_t pass) {
    namespace lm = detector::lm;
    float values[12] = {};
    faces_[pass]->getImageSize(values[0], values[1]);
    values[2] = strength_;
    if (const detector::PointPair* p = faces_[pass]->getLandmarks(detector::SHAPE_165)) {
        openingFrame(p, lm::MOUTH_CORNER_A, lm::MOUTH_CORNER_B, lm::LOWER_LIP_INNER_CENTRE, lm::UPPER_LIP_INNER_CENTRE,
                     values + 4);
    }
    setFloatArray("u_mouthOpening", values, 12);
}

void FaceFeatureRenderer::SetCosmeticStrength(int32_t type, float value) {
    if (type == COSMETIC_TEETH) {
        strength_ = value;
    }
}

void FaceFeatureRenderer::setLipsLutPath(const std::string& path) {
    if (path == lipsLutPath_) {
        return;
    }
    lipsLutPath_ = path.empty() ? kDefaultLipsLutPath : path;
}

}  // namespace nuvik
