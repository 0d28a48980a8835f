/*
 * Guards each forwarded call against a detector that does not exist yet, and remembers per
 * detection whether the caller wants to wait for alignment.
 */
#include "nuvik/detector/src/DetectorManager.h"

namespace detector {

int32_t DetectorManager::init(const DetectorConfig& config) {
    detector_ = createDetector(0);
    return detector_ ? detector_->init(config) : 0;
}

int32_t DetectorManager::detect(const nuimg::ImageRecord* image, DetectResult** out, bool wait) {
    if (!detector_) {
        return 0;
    }
    // Kept for the later waitAlign(), which returns 0 without blocking when the last detection
    // passed false.
    waitAlign_ = wait;
    return detector_->detect(image, out);
}

int32_t DetectorManager::setParam(FaceModelParam& param) {
    if (!detector_) {
        return 0;
    }
    param.imgScaleRatio = 1.0f;
    return detector_->setParam(param);
}

int32_t DetectorManager::waitAlign() { return detector_ && waitAlign_ ? detector_->waitAlign() : 0; }

void DetectorManager::postAlign() {
    if (detector_) {
        detector_->postAlign();
    }
}

}  // namespace detector
