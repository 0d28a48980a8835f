// FaceInfoOfPeople: one person of the face reshaping's own history, so that a
// face the recognizer stops reporting goes on being reshaped for a few frames
// with a weight that fades to zero instead of springing back. It remembers the
// face history object that last matched it and a short history of features.
// One call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nuvik/src/FaceAnalyzingManager.h"

namespace nuvik {

class FaceInfoOfPeople {
public:
    static constexpr size_t kMaxHistory = 10;

    // Appends feature (an empty one is ignored), dropping the oldest beyond kMaxHistory.
    void addFeature(std::shared_ptr<FaceDetectorFeature> feature);
    void clearHistory() { history.clear(); }
    void restart();
    // The newest feature; empty when there is none.
    std::shared_ptr<FaceDetectorFeature> newestFeature() const;
    // Keeps the newest entry that is the same face as the oldest one, alone;
    // empty when none is.
    void collapseHistory();

    std::shared_ptr<FaceAnalyzingManager> face;
    std::vector<std::shared_ptr<FaceDetectorFeature>> history;  // oldest first
    // Frames without a match, aged once per frame; -1 before the first aging.
    int32_t lostFrames = -1;
};

// Hermite step: 0 up to e0, 1 from e1 on, 3t^2 - 2t^3 between.
float smoothStep(float e0, float e1, float x);

}  // namespace nuvik
