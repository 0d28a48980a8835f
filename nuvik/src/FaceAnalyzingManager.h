// FaceAnalyzingManager: the history of one tracked face id, newest first, as
// the face filters see it. The recognizer adds one feature per detection while
// the id stays; the filters read the newest landmarks, visibilities, image
// size and angles. One call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nuvik/src/FaceDetectorFeature.h"

namespace nuvik {

// Face actions of FaceAnalyzingManager::checkAction.
enum FaceAction : int32_t {
    FACE_ACTION_MOUTH_OPEN = 2,
    FACE_ACTION_BROW_TILT = 3,  // brow-to-tip ratio changed against an older entry
    FACE_ACTION_BLINK = 4,  // either eye
    FACE_ACTION_HEAD_SHAKE = 5,
    FACE_ACTION_MOUTH_OPEN_FACING = 6,  // mouth open while facing the camera
    FACE_ACTION_BLINK_A = 7,
    FACE_ACTION_BLINK_B = 8,
    FACE_ACTION_NOD = 9,
    FACE_ACTION_UNUSED_10 = 10,
    FACE_ACTION_UNUSED_11 = 11,
    FACE_ACTION_MOUTH_REAPPEAR = 12,
    FACE_ACTION_EYE_A_REAPPEAR = 13,
    FACE_ACTION_EYE_B_REAPPEAR = 14,
    FACE_ACTION_EYES_REAPPEAR = 15,
};

class FaceAnalyzingManager {
public:
    // Openness ratios of the newest 95-point set, each in [0, 1].
    struct FaceAnalyzingModel {
        float eyeB = 0.0f;   // lid gap of eye B over a third of its lower lid, fifths
        float eyeA = 0.0f;
        float mouth = 0.0f;  // inner lip gap over half the lower lip height, fifths
    };

    // The history grows to kMaxHistory entries; the next update keeps the
    // kKeptHistory newest before adding one.
    static constexpr size_t kMaxHistory = 60;
    static constexpr size_t kKeptHistory = 30;

    // Starts the history with a feature of shape found in an image of the given size.
    FaceAnalyzingManager(std::shared_ptr<detector::FaceShape> shape, float imageWidth, float imageHeight);

    // Adds feature as the newest entry; an empty pointer changes nothing.
    void update(std::shared_ptr<FaceDetectorFeature> feature);

    // Empty when the history is empty.
    std::shared_ptr<FaceDetectorFeature> getLatestFeature() const;
    // Of the newest feature; null when there is none, it has no shape or its
    // shape lacks the set under key.
    const detector::PointPair* getLandmarks(int32_t key) const;
    const float* getVisibilities(int32_t key) const;
    // Detection image size of the newest feature; 0, 0 when empty.
    void getImageSize(float& width, float& height) const;
    // Degrees (the host's angles negated); all 0 when empty.
    void getAngles(float& pitch, float& yaw, float& roll) const;
    // The newest feature's face id; -1 when empty or without a shape.
    int32_t getId() const;
    // Distance of points i and j in the 95-point set of the last update; 0 without one.
    float pointDistance(int32_t i, int32_t j) const;
    // Whether the face has just performed an action (FaceAction), judged from
    // the history; 1 yes, 0 no. Repeated queries of one kind within 20 ms get
    // the previous answer. Nothing in the engine asks yet.
    int32_t checkAction(int32_t kind);

    float seed() const { return seed_; }
    int32_t votedClass() const { return votedClass_; }
    int32_t averagedValue() const { return averagedValue_; }
    const FaceAnalyzingModel& model() const { return *model_; }
    const std::vector<std::shared_ptr<FaceDetectorFeature>>& history() const { return history_; }

private:
    int32_t runAction(int32_t kind, int64_t now);
    // Blink of the eye whose lid gap runs from lower to upper.
    int32_t blink(int32_t lower, int32_t upper);
    // An older entry's brow-to-tip ratio at least 4 % above the newest one's.
    int32_t browTilt();
    int32_t headShake();
    int32_t nod();
    int32_t mouthOpenFacing() const;
    // Reappearance of a group of points (visibility dipped below 0.7, then back).
    int32_t reappear(int32_t kind, int64_t sinceFirstMs);
    float meanRecentVisibility(std::initializer_list<int32_t> indices) const;
    void keepNewestOnly() { history_.resize(1); }

    void updateModel(const FaceDetectorFeature& feature);
    int32_t vote();
    int32_t average();

    float seed_ = 0.0f;
    int32_t votedClass_ = 0;
    int32_t averagedValue_ = 0;
    std::shared_ptr<FaceAnalyzingModel> model_;
    std::vector<std::shared_ptr<FaceDetectorFeature>> history_;
    std::shared_ptr<FaceDetectorFeature> latest_;

    // Action query state.
    int64_t lastQueryMs_ = 0;
    int64_t firstQueryMs_ = 0;
    bool queried_ = false;
    int32_t lastKind_ = 0;
    int32_t lastResult_ = 0;
    bool dipped_[4] = {false, false, false, false};  // kinds 12..15
    int32_t reappearCount_ = 0;
};

// The face list handed to the face filters: one history per tracked face id,
// in order of first appearance.
using FaceList = std::vector<std::shared_ptr<FaceAnalyzingManager>>;

}  // namespace nuvik
