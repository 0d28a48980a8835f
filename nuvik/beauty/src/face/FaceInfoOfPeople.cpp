/*
 * Bounds one person's feature history, cuts it down to a single entry on request, and supplies the
 * fade curve.
 */
#include "nuvik/beauty/src/face/FaceInfoOfPeople.h"

#include <algorithm>

namespace nuvik {

void FaceInfoOfPeople::addFeature(std::shared_ptr<FaceDetectorFeature> feature) {
    if (!feature) {
        return;
    }
    history.push_back(std::move(feature));
    // One erase is enough here, since each call appends one entry.
    if (history.size() > kMaxHistory) {
        history.erase(history.begin());
    }
}

void FaceInfoOfPeople::restart() {
    lostFrames = -1;
    clearHistory();
}

std::shared_ptr<FaceDetectorFeature> FaceInfoOfPeople::newestFeature() const {
    return history.empty() ? nullptr : history.back();
}

void FaceInfoOfPeople::collapseHistory() {
    if (history.empty()) {
        return;
    }
    const auto& oldest = history.front();
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        if (oldest->isSameFace(*it)) {
            // Copied before assign, which destroys the element that the iterator refers to.
            std::shared_ptr<FaceDetectorFeature> kept = *it;
            history.assign(1, std::move(kept));
            return;
        }
    }
    history.clear();
}

float smoothStep(float e0, float e1, float x) {
    // With edges 2 and 6, x = 3 gives t = 0.25 and a result of 0.15625.
    const float t = std::min(1.0f, std::max(0.0f, (x - e0) / (e1 - e0)));
    return static_cast<float>((t * t) * (3.0 - 2.0 * t));
}

}  // namespace nuvik
