// HandGestureResult: one hand as a gesture library would report it.
#pragma once

#include <cstdint>

namespace nuimg {

// gestureType when no gesture is recognised.
constexpr int32_t HAND_GESTURE_NONE = 33;

struct HandGestureResult {
    bool valid = false;   // a hand was found
    int32_t point[2] = {0, 0};
    float box[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // x, y, width, height
    int32_t gestureType = HAND_GESTURE_NONE;
};

}  // namespace nuimg
