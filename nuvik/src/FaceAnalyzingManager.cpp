/*
 * Keeps the recent features of one face and derives values from them on each update: openness
 * ratios from the newest landmarks, a voted class and an averaged value. New features come in
 * through update, which the constructor uses too, and are inserted before voting and averaging so
 * that they count. Both of those may write their result back into the newest entry, which feeds
 * later rounds.
 */
#include "nuvik/src/FaceAnalyzingManager.h"

#include <algorithm>

#include "nuvik/detector/src/LandmarkIndex.h"
#include "nuvik/src/RandomSeed.h"

namespace nuvik {

namespace {

namespace lm = detector::lm;

constexpr int kVoteWindow = 5;     // counted features per vote and per average
constexpr float kVoteMargin = 3.0f;

// min(gap / (span / 3) / 5, 1); 1 when the span is not positive.
float lidRatio(float gap, float span) { return span > 0.0f ? std::min(gap / (span / 3.0f) / 5.0f, 1.0f) : 1.0f; }

}  // namespace

FaceAnalyzingManager::FaceAnalyzingManager(std::shared_ptr<detector::FaceShape> shape, float imageWidth,
                                           float imageHeight) {
    auto feature = std::make_shared<FaceDetectorFeature>(imageWidth, imageHeight);
    feature->setShape(std::move(shape));
    // Has to exist before update, which writes the ratios through this pointer.
    model_ = std::make_shared<FaceAnalyzingModel>();
    history_.reserve(kMaxHistory);  // updates then move entries, never the block
    update(std::move(feature));
    seed_ = drawRandomSeed();
}

void FaceAnalyzingManager::updateModel(const FaceDetectorFeature& f) {
    const int32_t key = detector::SHAPE_95;
    const int eyeB = lm::EYE_B, eyeA = lm::EYE_A;
    // A lid gap of 6 over a span of 9 gives 6 / 3 / 5 = 0.4, and a gap of 15 or more reaches the
    // cap of 1.
    model_->eyeB = lidRatio(f.distance(eyeB + lm::EYE_LOWER_MID, eyeB + lm::EYE_UPPER_MID, key),
                            f.distance(eyeB + lm::EYE_LOWER_MID, eyeB + lm::EYE_LOWER_MID + 1, key));
    model_->eyeA = lidRatio(f.distance(eyeA + lm::EYE_LOWER_MID, eyeA + lm::EYE_UPPER_MID, key),
                            f.distance(eyeA + lm::EYE_LOWER_MID, eyeA + lm::EYE_LOWER_MID + 1, key));
    const float lipSpan = f.distance(lm::LOWER_LIP_OUTER_CENTRE, lm::LOWER_LIP_INNER_CENTRE, key);
    const float lipGap = f.distance(lm::UPPER_LIP_INNER_CENTRE, lm::LOWER_LIP_INNER_CENTRE, key);
    model_->mouth = lipSpan > 0.0f ? std::min(lipGap / (lipSpan * 0.5f) / 5.0f, 1.0f) : 1.0f;
}

void FaceAnalyzingManager::update(std::shared_ptr<FaceDetectorFeature> feature) {
    if (!feature) {
        return;
    }
    updateModel(*feature);
    latest_ = feature;
    if (history_.size() >= kMaxHistory) {
        // Cuts the oldest entries off the tail: at 60 the list drops to 30 and the insert makes
        // 31, so trimming comes once in 30 updates.
        history_.resize(kKeptHistory);
    }
    history_.insert(history_.begin(), std::move(feature));
    votedClass_ = vote();
    averagedValue_ = average();
}

// Weighted vote over the classes of the five newest classified features.
int32_t FaceAnalyzingManager::vote() {
    float sum = 0.0f;
    int counted = 0;
    for (const auto& f : history_) {
        // Skipped entries do not use up the window, so the vote can reach back past unclassified
        // ones.
        if (f->featureClass == 0) {
            continue;
        }
        sum += f->featureClass == 1 ? f->classWeight : -f->classWeight;
        if (++counted == kVoteWindow) {
            break;
        }
    }
    // With weights of 1, four votes for class 1 against one for class 2 sum to 3 and give 1; three
    // against two sum to 1 and give 0, no decision.
    const int32_t result = sum <= -kVoteMargin ? 2 : (sum >= kVoteMargin ? 1 : 0);
    if (result != 0 && history_.front()->featureClass != uint32_t(result)) {
        history_.front()->featureClass = uint32_t(result);
        history_.front()->classWeight = 1.0f;
    }
    return result;
}

// Mean of the five newest non-negative values; -1 while fewer exist.
int32_t FaceAnalyzingManager::average() {
    int32_t sum = 0;
    int counted = 0;
    for (const auto& f : history_) {
        if (f->value < 0) {
            continue;
        }
        sum += f->value;
        if (++counted == kVoteWindow) {
            break;
        }
    }
    if (counted < kVoteWindow) {
        return -1;
    }
    // Integer division truncates: 10, 12, 11, 13 and 12 sum to 58 and give 11.
    const int32_t mean = sum / kVoteWindow;
    // The mean replaces the newest value, a negative one included, so later averages build on
    // smoothed values.
    if (mean >= 0 && history_.front()->value != mean) {
        history_.front()->value = mean;
    }
    return mean;
}

std::shared_ptr<FaceDetectorFeature> FaceAnalyzingManager::getLatestFeature() const {
    return history_.empty() ? nullptr : history_.front();
}

const detector::PointPair* FaceAnalyzingManager::getLandmarks(int32_t key) const {
    return history_.empty() ? nullptr : history_.front()->getLandmarks(key);
}

const float* FaceAnalyzingManager::getVisibilities(int32_t key) const {
    return history_.empty() ? nullptr : history_.front()->getVisibilities(key);
}

void FaceAnalyzingManager::getImageSize(float& width, float& height) const {
    width = history_.empty() ? 0.0f : history_.front()->imageWidth;
    height = history_.empty() ? 0.0f : history_.front()->imageHeight;
}

void FaceAnalyzingManager::getAngles(float& pitch, float& yaw, float& roll) const {
    const FaceDetectorFeature* f = history_.empty() ? nullptr : history_.front().get();
    pitch = f ? f->getPitch() : 0.0f;
    yaw = f ? f->getYaw() : 0.0f;
    roll = f ? f->getRoll() : 0.0f;
}

int32_t FaceAnalyzingManager::getId() const { return history_.empty() ? -1 : history_.front()->getId(); }

float FaceAnalyzingManager::pointDistance(int32_t i, int32_t j) const {
    // latest_ is set by update to the same entry that it puts at the head of the history.
    return latest_ ? latest_->distance(i, j, detector::SHAPE_95) : 0.0f;
}

}  // namespace nuvik
