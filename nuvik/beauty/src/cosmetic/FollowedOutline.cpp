#include "nuvik/beauty/src/cosmetic/FollowedOutline.h"

#include <algorithm>
#include <cmath>

namespace nuvik {

namespace {

// Share of the way the outline moves toward where the tracker puts it while
// it moves less than a few pixels of the landmarks. A larger move is followed
// more, and at once from kStill on: the middle from a pixel on (the face
// moving), each point around it from kShapeStill (the feature opening or
// closing).
constexpr float kFollow = 0.15f;
constexpr float kStill = 1.0f;
constexpr float kShapeStill = 2.0f;

void followPart(float& kept, float now, float still) {
    const float move = now - kept;
    kept += move * std::clamp(std::fabs(move) / still, kFollow, 1.0f);
}

}  // namespace

bool FollowedOutline::follow(detector::PointPair points[kPoints]) {
    float middle[2] = {0.0f, 0.0f};
    for (int i = 0; i < kPoints; ++i) {
        for (int c = 0; c < 2; ++c) middle[c] += points[i][c] / float(kPoints);
    }
    if (!std::isfinite(middle[0]) || !std::isfinite(middle[1])) {
        return false;
    }
    for (int c = 0; c < 2; ++c) {
        started_ ? followPart(middle_[c], middle[c], kStill) : void(middle_[c] = middle[c]);
        for (int i = 0; i < kPoints; ++i) {
            const float now = points[i][c] - middle[c];
            started_ ? followPart(around_[i][c], now, kShapeStill) : void(around_[i][c] = now);
            points[i][c] = middle_[c] + around_[i][c];
        }
    }
    started_ = true;
    return true;
}

}  // namespace nuvik
