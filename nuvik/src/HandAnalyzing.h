// HandAnalyzing: one tracked hand: its own copy of the last accepted gesture
// result, a random seed that changes when the hand's box jumps, and nine
// anchor points of the box.
#pragma once

#include <cstdint>
#include <memory>

#include "nuvik/src/HandGestureResult.h"

namespace nuvik {

class HandAnalyzing {
public:
    struct Anchor {
        float x = 0.0f;
        float y = 0.0f;
    };
    // Centre, top-left, top-centre, top-right, middle-left, middle-right,
    // bottom-left, bottom-centre, bottom-right.
    static constexpr int kAnchorCount = 9;
    // Gesture types from here up to 32 count as one family for isGesture.
    static constexpr int32_t kGestureFamily = 16;
    static constexpr int32_t kGestureFamilyLast = 32;

    explicit HandAnalyzing(const nuimg::HandGestureResult& result);

    // Takes over a new result unless its box overlaps the kept one by 95 to 105 %.
    void update(const nuimg::HandGestureResult& result);

    bool isGesture(int32_t type) const;
    int32_t getGestureType() const { return result_ ? result_->gestureType : nuimg::HAND_GESTURE_NONE; }
    const Anchor* getAnchors() const { return anchors_; }
    const int32_t* getPoint() const { return result_ ? result_->point : nullptr; }
    float seed() const { return seed_; }

    // Area of the overlap of a with b over the area of a; 0 when disjoint.
    // When one box lies inside the other: a.width^2 / (b.width * b.height).
    static float overlapRatio(const float* a, const float* b);

private:
    float seed_ = 0.0f;
    std::shared_ptr<nuimg::HandGestureResult> result_;
    Anchor anchors_[kAnchorCount];
};

}  // namespace nuvik
