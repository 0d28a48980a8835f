// The face action queries of FaceAnalyzingManager: answers from the history
// whether the face has just performed an action. Distances are in the newest
// 95-point sets; angles in degrees.
#include <algorithm>
#include <cmath>

#include "libs/time/src/TimeClock.h"
#include "nuvik/detector/src/LandmarkIndex.h"
#include "nuvik/src/FaceAnalyzingManager.h"

namespace nuvik {

namespace {

namespace lm = detector::lm;
constexpr int32_t kSet = detector::SHAPE_95;

constexpr int64_t kRepeatMs = 20;      // a repeated query within this gets the last answer
constexpr size_t kMotionEntries = 10;  // entries a shake or nod looks at
constexpr size_t kBlinkEntries = 15;
constexpr size_t kBlinkMinEntries = 5;
constexpr size_t kVisibilityEntries = 5;
constexpr size_t kVisibilityMinEntries = 3;
constexpr float kVisible = 0.7f;
constexpr int32_t kReappearAnswers = 11;  // positive answers per dip

// Steps of an angle from each entry to the next newer one, in whole degrees.
template <typename Angle>
std::vector<long> angleSteps(const std::vector<std::shared_ptr<FaceDetectorFeature>>& history, Angle angle) {
    std::vector<long> steps;
    const size_t n = std::min(history.size(), kMotionEntries);
    // Comparing i + 1 with n, not i with n - 1, keeps an empty history from wrapping the unsigned
    // count. Ten entries give nine steps.
    for (size_t i = 0; i + 1 < n; ++i) {
        // Newer minus older, so a positive step means the angle grew. Each step is rounded by
        // itself: a drift of 0.4 degrees per entry adds up to nothing.
        steps.push_back(std::lround(angle(*history[i]) - angle(*history[i + 1])));
    }
    return steps;
}

}  // namespace

// Evaluating a query can use up history entries, so a quick repeat gets the stored answer instead
// of a second run. The 20 ms count from the last evaluated query, not from a repeat: after a run
// at 0, a query at 15 is answered from the store and one at 25 runs again. Another kind runs at
// once and replaces the stored answer.
int32_t FaceAnalyzingManager::checkAction(int32_t kind) {
    const int64_t now = timeutil::nowMs();
    if (queried_ && now - lastQueryMs_ < kRepeatMs && kind == lastKind_) {
        return lastResult_;
    }
    if (!queried_) {
        // Set once, at the first query; the delays in reappear() count from here.
        firstQueryMs_ = now;
        queried_ = true;
    }
    lastQueryMs_ = now;
    lastKind_ = kind;
    lastResult_ = runAction(kind, now);
    return lastResult_;
}

int32_t FaceAnalyzingManager::runAction(int32_t kind, int64_t now) {
    // The action methods read history_[0] and latest_ without checks of their own and rely on this
    // one.
    if (history_.empty() || !latest_) {
        return 0;
    }
    const int64_t since = now - firstQueryMs_;
    switch (kind) {
        case FACE_ACTION_MOUTH_OPEN:
            // For a mouth 50 wide the inner lips must be more than 10 apart.
            return latest_->distance(lm::LOWER_LIP_INNER_CENTRE, lm::UPPER_LIP_INNER_CENTRE, kSet) >
                   0.2f * latest_->distance(lm::MOUTH_CORNER_A, lm::MOUTH_CORNER_B, kSet);
        case FACE_ACTION_BROW_TILT:
            return browTilt();
        case FACE_ACTION_BLINK:
            // Eye B is looked at only when eye A shows no blink, so one query uses up at most one
            // pair of entries.
            return blink(lm::EYE_A + lm::EYE_LOWER_MID, lm::EYE_A + lm::EYE_UPPER_MID) ||
                   blink(lm::EYE_B + lm::EYE_LOWER_MID, lm::EYE_B + lm::EYE_UPPER_MID);
        case FACE_ACTION_HEAD_SHAKE:
            return headShake();
        case FACE_ACTION_MOUTH_OPEN_FACING:
            return mouthOpenFacing();
        case FACE_ACTION_BLINK_A:
            return blink(lm::EYE_A + lm::EYE_LOWER_MID, lm::EYE_A + lm::EYE_UPPER_MID);
        case FACE_ACTION_BLINK_B:
            return blink(lm::EYE_B + lm::EYE_LOWER_MID, lm::EYE_B + lm::EYE_UPPER_MID);
        case FACE_ACTION_NOD:
            return nod();
        case FACE_ACTION_MOUTH_REAPPEAR:
        case FACE_ACTION_EYE_A_REAPPEAR:
        case FACE_ACTION_EYE_B_REAPPEAR:
        case FACE_ACTION_EYES_REAPPEAR:
            return reappear(kind, since);
        default:  // 10, 11 and unknown kinds
            return 0;
    }
}

int32_t FaceAnalyzingManager::browTilt() {
    if (history_.size() < 2) {
        return 0;
    }
    const auto ratio = [](const FaceDetectorFeature& f) {
        // Without a 95-point set this is 0 / 0, a NaN, and the comparison below is false.
        return f.distance(lm::BROW_A + lm::BROW_UPPER + 2, lm::NOSE_TIP, kSet) /
               f.distance(lm::BROW_A + lm::BROW_UPPER, lm::NOSE_TIP, kSet);
    };
    const float newest = ratio(*latest_);
    for (size_t i = 1; i < history_.size(); ++i) {
        // With a newest ratio of 1.00, an older 1.05 counts and 1.03 does not.
        if (ratio(*history_[i]) >= 1.04f * newest) {
            // Drops the older entries so that the same movement is not reported again; headShake()
            // and nod() do likewise.
            keepNewestOnly();
            return 1;
        }
    }
    return 0;
}

int32_t FaceAnalyzingManager::headShake() {
    long up = 0, down = 0;
    for (long step : angleSteps(history_, [](const FaceDetectorFeature& f) { return f.getYaw(); })) {
        (step > 0 ? up : down) += std::labs(step);
    }
    // Steps of +6 and -5 pass with a total of 11; +9 and -3 total 12 but fail, since one direction
    // stays under 4.
    if (up >= 4 && down >= 4 && up + down >= 10) {
        keepNewestOnly();
        return 1;
    }
    return 0;
}

int32_t FaceAnalyzingManager::nod() {
    long up = 0, down = 0;
    // The steps run from newest to oldest, so falling steps must come first and rising ones after:
    // in time, the pitch rose and then fell. Steps of -3, -2, +4, +3 give down 5 and up 7 and
    // pass. If the newest non-zero step rises, down stays 0 and the answer is no.
    for (long step : angleSteps(history_, [](const FaceDetectorFeature& f) { return f.getPitch(); })) {
        if (step > 0) {
            // Tested before adding, so up may pass 8 by its last step; the next rising step ends
            // the walk.
            if (up > 8) {
                break;
            }
            up += step;
        } else if (step < 0) {
            if (up > 0) {
                break;
            }
            down -= step;
        }
    }
    if (up >= 3 && down >= 2 && up + down >= 10) {
        keepNewestOnly();
        return 1;
    }
    return 0;
}

int32_t FaceAnalyzingManager::mouthOpenFacing() const {
    if (std::fabs(latest_->getYaw()) >= 25.0f) {
        return 0;
    }
    const float width = latest_->distance(lm::MOUTH_CORNER_A, lm::MOUTH_CORNER_B, kSet);
    const float gap = latest_->distance(lm::UPPER_LIP_INNER_CENTRE, lm::LOWER_LIP_INNER_CENTRE, kSet);
    // The width test also avoids a division by 0 when the mouth corners coincide or the set is
    // missing.
    if (width > 0.0f && gap / width < 0.2f) {
        return 0;
    }
    const float lip = latest_->distance(lm::LOWER_LIP_OUTER_CENTRE, lm::LOWER_LIP_INNER_CENTRE, kSet);
    return std::min(gap / (lip * 0.5f) / 5.0f, 1.0f) < 0.5f;
}

int32_t FaceAnalyzingManager::blink(int32_t lower, int32_t upper) {
    if (history_.size() < kBlinkMinEntries) {
        return 0;
    }
    const size_t n = std::min(history_.size(), kBlinkEntries);
    float smallest = 100.0f, largest = 0.01f;
    FaceDetectorFeature* closed = nullptr;
    FaceDetectorFeature* open = nullptr;
    float minPitch = history_[0]->getPitch(), maxPitch = minPitch;
    for (size_t i = 0; i < n; ++i) {
        FaceDetectorFeature& f = *history_[i];
        // The pitch range includes entries that an earlier blink used; only their gaps are left
        // out.
        minPitch = std::min(minPitch, f.getPitch());
        maxPitch = std::max(maxPitch, f.getPitch());
        // There is one mark per feature for both eyes, so entries used for a blink of one eye no
        // longer count for the other.
        if (f.usedByBlink) {
            continue;
        }
        const float gap = f.distance(lower, upper, kSet);
        if (gap < smallest) {
            smallest = gap;
            closed = &f;
        }
        if (gap > largest) {
            largest = gap;
            open = &f;
        }
    }
    // A pitch range of 5 degrees or more rejects the pair, since tilting the head changes the
    // measured lid gap too.
    if (!closed || !open || maxPitch - minPitch >= 5.0f) {
        return 0;
    }
    // Looking down narrows the eyes: allow a larger closed-to-open ratio then.
    const float down = std::min(std::max((-5.0f - history_[0]->getPitch()) / 15.0f, 0.0f), 1.0f);
    // down runs from 0 at a pitch of -5 to 1 at -20, so the limit goes from 0.65 to 0.75; at -12.5
    // it is 0.70. An open gap of 10 and a closed one of 6 give 0.6, which passes at any pitch.
    // Which of the two entries is older does not matter.
    if (smallest / largest > 0.65f + 0.1f * down) {
        return 0;
    }
    // Marks the pair instead of trimming the history, so the other queries keep their entries.
    closed->usedByBlink = open->usedByBlink = true;
    return 1;
}

float FaceAnalyzingManager::meanRecentVisibility(std::initializer_list<int32_t> indices) const {
    // Fewer than three entries give 0, which reappear() takes as a dip.
    if (history_.size() < kVisibilityMinEntries) {
        return 0.0f;
    }
    const size_t n = std::min(history_.size(), kVisibilityEntries);
    float sum = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        sum += history_[i]->meanVisibility(indices, kSet);
    }
    return sum / static_cast<float>(n);
}

int32_t FaceAnalyzingManager::reappear(int32_t kind, int64_t sinceFirstMs) {
    const int32_t a = lm::EYE_A, b = lm::EYE_B;
    const float mouth = meanRecentVisibility({lm::MOUTH_CORNER_A, lm::MOUTH_CORNER_B, lm::LOWER_LIP_OUTER,
                                              lm::LOWER_LIP_OUTER + 1, lm::LOWER_LIP_OUTER + 2,
                                              lm::LOWER_LIP_OUTER + 3, lm::LOWER_LIP_OUTER + 4, lm::UPPER_LIP_OUTER,
                                              lm::UPPER_LIP_OUTER + 1, lm::UPPER_LIP_OUTER + 2,
                                              lm::UPPER_LIP_OUTER + 3, lm::UPPER_LIP_OUTER + 4});
    const float eyeA = meanRecentVisibility({a, a + 1, a + 2, a + 3, a + 4, a + 5, a + 6, a + 7, a + 8});
    const float eyeB = meanRecentVisibility({b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8});
    // Per kind: how long after the first query it starts answering (ms), the
    // mean that must dip below 0.7 and the one that must then rise above it
    // (for both eyes: both dip, then both rise).
    double delayMs;
    float dipMean, riseMean;
    switch (kind) {
        case FACE_ACTION_MOUTH_REAPPEAR: delayMs = 1000.0, dipMean = riseMean = mouth; break;
        case FACE_ACTION_EYE_A_REAPPEAR: delayMs = 1.0, dipMean = riseMean = eyeA; break;
        case FACE_ACTION_EYE_B_REAPPEAR: delayMs = 1.0, dipMean = riseMean = eyeB; break;
        default: delayMs = 1.5, dipMean = std::max(eyeA, eyeB), riseMean = std::min(eyeA, eyeB); break;
    }
    // sinceFirstMs holds whole milliseconds, so the delay of 1.5 is over at 2. Dips before the
    // delay is over are not recorded.
    if (double(sinceFirstMs) < delayMs) {
        return 0;
    }
    // Kinds 12 to 15 map to slots 0 to 3; runAction() passes no others.
    bool& dipped = dipped_[kind - FACE_ACTION_MOUTH_REAPPEAR];
    // A mean of exactly 0.7 neither dips nor rises.
    if (dipMean < kVisible) {
        dipped = true;
        return 0;
    }
    if (!dipped || riseMean <= kVisible) {
        return 0;
    }
    // The eleventh positive answer clears the dip. The four kinds share this count, and repeats
    // that checkAction() answers from its store do not add to it.
    if (++reappearCount_ >= kReappearAnswers) {
        dipped = false;
        reappearCount_ = 0;
    }
    return 1;
}

}  // namespace nuvik
