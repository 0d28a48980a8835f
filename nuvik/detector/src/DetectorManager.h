// DetectorManager: owns the recognizer's detector and forwards to it; every
// operation answers 0 while no detector has been made.
#pragma once

#include <cstdint>
#include <memory>

#include "nuvik/detector/src/IDetector.h"

namespace detector {

class DetectorManager {
public:
    // Makes a new face detector (dropping any previous one) and initialises it.
    int32_t init(const DetectorConfig& config);
    int32_t detect(const nuimg::ImageRecord* image, DetectResult** out, bool wait);
    // Forces the caller's imgScaleRatio to 1: detection images arrive already
    // prepared at the recognition scale.
    int32_t setParam(FaceModelParam& param);
    int32_t waitAlign();
    void postAlign();
    void setWaitAlign(bool wait) { waitAlign_ = wait; }

private:
    std::shared_ptr<IDetector> detector_;
    bool waitAlign_ = true;
};

}  // namespace detector
