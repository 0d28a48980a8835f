/*
 * Keeps one hand's state between recognitions and decides how much of a new result to take in. The
 * constructor draws a seed and sends the first result through update(). Later results are measured
 * against the kept box with overlapRatio() and are then skipped, copied, or copied with a fresh
 * seed. Anchors are rebuilt on each copy, so they match the kept box.
 */
#include "nuvik/src/HandAnalyzing.h"

#include "nuvik/src/RandomSeed.h"

namespace nuvik {

HandAnalyzing::HandAnalyzing(const nuimg::HandGestureResult& result) : seed_(drawRandomSeed()) { update(result); }

float HandAnalyzing::overlapRatio(const float* a, const float* b) {
    const float ax = a[0], ay = a[1], aw = a[2], ah = a[3];
    const float bx = b[0], by = b[1], bw = b[2], bh = b[3];
    if (!(bx < ax + aw && by < ay + ah && ay < by + bh && ax < bx + bw)) {
        return 0.0f;
    }
    // Strict containment: an unmoved box is an overlap of 1, not a containment.
    const bool aInsideB = ax > bx && ay > by && ax + aw < bx + bw && ay + ah < by + bh;
    const bool bInsideA = bx > ax && by > ay && bx + bw < ax + aw && by + bh < ay + ah;
    if (aInsideB || bInsideA) {
        return aw * aw / (bw * bh);
    }
    const float w = bx > ax ? ax + aw - bx : bx + bw - ax;
    const float h = by > ay ? ay + ah - by : by + bh - ay;
    return w * h / (aw * ah);
}

void HandAnalyzing::update(const nuimg::HandGestureResult& result) {
    if (result_) {
        const float r = overlapRatio(result.box, result_->box);
        // New box {0, 0, 10, 10} against a kept {2, 0, 10, 10}: the overlap 8 x 10 over 100 gives
        // 0.8, so the seed stays but the result is copied.
        if (r > 2.0f || r < 0.5f) {
            seed_ = drawRandomSeed();
        } else if (r >= 0.95f && r <= 1.05f) {
            return;  // the same hand in the same place
        }
    } else {
        result_ = std::make_shared<nuimg::HandGestureResult>();
    }
    result_->valid = result.valid;
    result_->point[0] = result.point[0];
    for (int i = 0; i < 4; ++i) {
        result_->box[i] = result.box[i];
    }
    result_->gestureType = result.gestureType;

    const float x = result.box[0], y = result.box[1], w = result.box[2], h = result.box[3];
    const float xs[3] = {x, x + w / 2, x + w};
    const float ys[3] = {y, y + h / 2, y + h};
    // The centre takes slot 0, so the loop skips row 1, column 1 and fills slots 1 to 8.
    anchors_[0] = {xs[1], ys[1]};
    int k = 1;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row != 1 || col != 1) {
                anchors_[k++] = {xs[col], ys[row]};
            }
        }
    }
}

bool HandAnalyzing::isGesture(int32_t type) const {
    const int32_t g = getGestureType();
    // Asking for 16 matches types 16 to 32, asking for 20 matches 20 alone.
    return type == kGestureFamily ? (g >= kGestureFamily && g <= kGestureFamilyLast) : g == type;
}

}  // namespace nuvik
