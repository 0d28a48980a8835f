/*
 * Draws the teeth effect over the face-off mesh, with a pass only for faces whose inner lips are
 * far enough apart to show teeth. Setting the faces merely stores the tracked list. Each render
 * then follows every face's inner lips, measures how far the mouth is open and rebuilds three
 * parallel lists, the base's face list among them, before handing over to the base render. The
 * per-pass uniforms are read from those lists by pass number, so the lists must stay in step.
 * Followed lips are kept by face id between frames and dropped once the id is no longer tracked.
 */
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
// Below this half gap between the inner lips (in the landmarks' pixels) the
// teeth shader sees no teeth: its ramp starts at a quarter pixel, and the
// margin keeps its rounding on the safe side.
constexpr float kLeastHalfGap = 0.2f;
// The inner lips' points in the order of InnerLips.
constexpr int kInnerLips[8] = {detector::lm::MOUTH_CORNER_A,      detector::lm::UPPER_LIP_INNER + 2,
                               detector::lm::UPPER_LIP_INNER + 1, detector::lm::UPPER_LIP_INNER,
                               detector::lm::MOUTH_CORNER_B,      detector::lm::LOWER_LIP_INNER + 2,
                               detector::lm::LOWER_LIP_INNER + 1, detector::lm::LOWER_LIP_INNER};
// Their corners and the middles of the lower and upper edges.
constexpr int kCornerA = 0, kCornerB = 4, kLowerMid = 6, kUpperMid = 2;

}  // namespace

const char* const FaceFeatureRenderer::kDefaultLipsLutPath = "FilterResource/faceoff/video_wuguanliti/lips_lut.png";

// The lips mask is loaded at the template image's own size, 800 by 1067, and uses the second
// template's coordinates, which init takes from the mask's own document.
FaceFeatureRenderer::FaceFeatureRenderer(fusion::FusionEngine* engine, const std::string& name)
    : FaceOffMeshRenderer(engine, name, "vs_beauty_face_feature_v5", "fs_beauty_face_feature_v5", true,
                          {{"FilterResource/faceoff/video_wuguanliti/lips_mask.png", "s_texColor4", 4,
                            uint16_t(kTemplateWidth), uint16_t(kTemplateHeight), true, FaceOffVertices::TEMPLATE_2},
                           {"FilterResource/faceoff/video_wuguanliti/teeth_lut.png", "s_texColor7", 7, kTableSide,
                            kTableSide}}) {
    setLipsLutPath(kDefaultLipsLutPath);
}

// Answers true even when a document can't be read; that failure is kept in loadFailed_ instead.
// Neither template is set unless both documents were read.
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
        // One buffer serves both documents, so the first template has to be set before the
        // second's points overwrite it.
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

// A ratio of two distances, so it doesn't depend on the face's size in the frame: 0 up to a gap of
// a tenth of the mouth's width, 1 from two tenths, linear between. With corners 100 apart, a gap
// of 10 gives 0, 15 gives 0.5 and 20 gives 1. Coinciding corners give 0 rather than a division by
// zero.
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
    for (auto it = followed_.begin(); it != followed_.end();) {
        const bool tracked = std::any_of(tracked_.begin(), tracked_.end(),
                                         [&](const auto& face) { return face->getId() == it->first; });
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        it = tracked ? std::next(it) : followed_.erase(it);
    }
    faces_.clear();
    lips_.clear();
    openings_.clear();
    for (const auto& face : tracked_) {
        InnerLips lips;
        // Comes before the teeth check, which looks up the followed lips. A face with a closed
        // mouth is thus still followed while it gets no pass.
        if (!followLips(*face, lips)) {
            continue;
        }
        const auto distance = [&lips](int a, int b) {
            return pointDistance(lips.points[a][0], lips.points[a][1], lips.points[b][0], lips.points[b][1]);
        };
        const float opening = mouthOpening(distance(kCornerA, kCornerB), distance(kLowerMid, kUpperMid));
        if (mayShowTeeth(*face, opening)) {
            faces_.push_back(face);
            lips_.push_back(lips);
            openings_.push_back(opening);
        }
    }
    FaceOffMeshRenderer::render();
}

bool FaceFeatureRenderer::followLips(const FaceAnalyzingManager& face, InnerLips& lips) {
    const detector::PointPair* p = face.getLandmarks(detector::SHAPE_165);
    if (p == nullptr) {
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        for (int c = 0; c < 2; ++c) lips.points[i][c] = p[kInnerLips[i]][c];
    }
    // The first call for an id creates its follower.
    return followed_[face.getId()].follow(lips.points);
}

// A mouth parted by less than a tenth of its width has opening 0 but may still show teeth, so the
// half gap in pixels decides then. The frame's axis is one over the half width long: at a half
// width of 50 pixels it is 0.02, and a half height of 0.005 half widths makes 0.25 pixels, enough
// to pass 0.2.
bool FaceFeatureRenderer::mayShowTeeth(const FaceAnalyzingManager& face, float opening) const {
    if (opening > 0.0f) {
        return true;
    }
    const auto lips = followed_.find(face.getId());
    float frame[8] = {};
    // The lips around their middle: the same half gap.
    if (lips == followed_.end() ||
        !openingFrame(lips->second.around(), kCornerA, kCornerB, kLowerMid, kUpperMid, frame)) {
        return false;
    }
    // The half gap in the landmarks' pixels, as the shader works it out.
    return frame[7] / std::hypot(frame[2], frame[3]) >= kLeastHalfGap;
}

void FaceFeatureRenderer::setPassUniforms(uint64_t pass) {
    bindMasks();
    // The strength is scaled by the opening, so 0.8 on a half-open mouth gives 0.4. A face kept
    // for its half gap alone gets 0 here, while the other uniform array still carries its full
    // strength.
    const float values[5] = {0.0f, 0.0f, openings_[pass] * strength_, 0.0f, 0.0f};
    setFloatArray("u_param", values, 5);
    setMouthOpening(pass);
    lendFaceMesh(pass);
}

void FaceFeatureRenderer::setMouthOpening(uint64_t pass) {
    // Laid out as image size, strength and one unused value, then the eight values of the
    // opening's frame, then six edge points of two values each: 4 + 8 + 12 = 24.
    float values[24] = {};
    faces_[pass]->getImageSize(values[0], values[1]);
    values[2] = strength_;
    const InnerLips& lips = lips_[pass];
    float* frame = values + 4;
    if (openingFrame(lips.points, kCornerA, kCornerB, kLowerMid, kUpperMid, frame)) {
        // Each edge point's place along the opening (its corners at -1 and 1)
        // and across it, as the shader's openingFrame gives a pixel's.
        float* edges = values + 12;
        // Points 0 and 4 are left out because they are the corners.
        for (const int i : {1, 2, 3, 5, 6, 7}) {
            const float dx = lips.points[i][0] - frame[0], dy = lips.points[i][1] - frame[1];
            *edges++ = dx * frame[2] + dy * frame[3];
            *edges++ = dx * frame[4] + dy * frame[5];
        }
    }
    setFloatArray("u_mouthOpening", values, 24);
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
    // An empty path selects the default table.
    lipsLutPath_ = path.empty() ? kDefaultLipsLutPath : path;
}

}  // namespace nuvik
