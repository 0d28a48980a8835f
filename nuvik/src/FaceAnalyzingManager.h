// FaceAnalyzingManager: the history of one tracked face id, newest first, as
// the face filters see it. The recognizer adds one feature per detection while
// the id stays; the filters read the newest landmarks, visibilities, image
// size and angles. Host thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nuvik/src/FaceDetectorFeature.h"

namespace nuvik {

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

    float seed() const { return seed_; }
    int32_t votedClass() const { return votedClass_; }
    int32_t averagedValue() const { return averagedValue_; }
    const FaceAnalyzingModel& model() const { return *model_; }
    const std::vector<std::shared_ptr<FaceDetectorFeature>>& history() const { return history_; }

private:
    void updateModel(const FaceDetectorFeature& feature);
    int32_t vote();
    int32_t average();

    float seed_ = 0.0f;
    int32_t votedClass_ = 0;
    int32_t averagedValue_ = 0;
    std::shared_ptr<FaceAnalyzingModel> model_;
    std::vector<std::shared_ptr<FaceDetectorFeature>> history_;
    std::shared_ptr<FaceDetectorFeature> latest_;
};

}  // namespace nuvik
