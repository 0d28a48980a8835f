// VnnAiManager: the hook where a neural-network library for human segmentation
// and hand gestures would sit. The system contains no such library, so every
// operation answers at once without work: segmentation leaves its result
// empty and no hand is ever reported.
#pragma once

#include <cstdint>

#include "nuvik/base/src/image/ImageRecord.h"
#include "nuvik/src/HandGestureResult.h"
#include "nuvik/src/SegmentResult.h"
#include "nuvik/src/VnnModelConfig.h"

namespace vnn {

// Model kinds of init.
constexpr int32_t VNN_MODEL_SEGMENT = 0;
constexpr int32_t VNN_MODEL_HAND = 1;

// What handGesture answers: no hand.
constexpr int32_t VNN_NO_HAND = 7;

class VnnAiManager {
public:
    bool queryCapability() const { return false; }
    int32_t init(const VnnModelConfig& config, int32_t kind = VNN_MODEL_SEGMENT) { return 0; }
    int32_t segment(const nuimg::ImageRecord& image, SegmentResult& result) { return 0; }
    int32_t handGesture(const nuimg::ImageRecord& image, nuimg::HandGestureResult& result) { return VNN_NO_HAND; }
    void tick() {}
    int32_t segmentFormat(uint32_t format) const { return 0; }
};

}  // namespace vnn
