// IDetector: one face detector behind the detector manager. Status codes:
// 0 success, -3 the face adapter is not initialised, -11 no usable image.
#pragma once

#include <cstdint>
#include <memory>

#include "nuvik/base/src/image/ImageRecord.h"
#include "nuvik/detector/src/DetectResult.h"
#include "nuvik/detector/src/DetectorConfig.h"
#include "nuvik/detector/src/FaceModelParam.h"

namespace detector {

// Detector states.
enum DetectorState : int32_t {
    DETECTOR_STATE_MADE = 0,
    DETECTOR_STATE_DETECTING = 2,
    DETECTOR_STATE_DETECTED = 3,
    DETECTOR_STATE_ALIGN_POSTED = 4,
    DETECTOR_STATE_ALIGNED = 5,
};

constexpr int32_t DETECT_NO_IMAGE = -11;

class IDetector {
public:
    virtual ~IDetector() = default;
    virtual int32_t init(const DetectorConfig& config) = 0;
    // One detection on image (may be null); on success *out points at the new
    // result, which stays valid until the next detection.
    virtual int32_t detect(const nuimg::ImageRecord* image, DetectResult** out) = 0;
    // Blocks while an alignment is running.
    virtual int32_t waitAlign() = 0;
    virtual int32_t setParam(FaceModelParam param) = 0;
    virtual const FaceModelParam* getParams() = 0;
    virtual int32_t getState() = 0;
    virtual void setState(int32_t state) = 0;
    // Starts the alignment of the current result, where a worker thread exists.
    virtual void postAlign() = 0;
};

// Type 0 makes a FaceDetector; any other type gives null.
std::shared_ptr<IDetector> createDetector(int32_t type);

}  // namespace detector
