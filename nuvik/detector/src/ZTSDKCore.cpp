#include "nuvik/detector/src/ZTSDKCore.h"

#include <string>

#include "nuvik/base/src/log/FailureLog.h"
#include "nuvik/base/src/log/Logger.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/detector/src/TrackedFaceRecord.h"
#include "nuvik/detector/src/TrackedFaceStore.h"

#define NUVIK_LOG_SOURCE "nuvik/detector/src/ZTSDKCore"

namespace detector {

ZTSDKCore& ZTSDKCore::getInstance() {
    static ZTSDKCore core;
    return core;
}

int32_t ZTSDKCore::init() {
    std::lock_guard<std::mutex> lock(mutex_);
    inited_ = true;
    return kOk;
}

int32_t ZTSDKCore::release() {
    std::lock_guard<std::mutex> lock(mutex_);
    inited_ = false;
    return kOk;
}

int32_t ZTSDKCore::setFaceModelParam(FaceModelParam param) {
    NUVIK_LOG(LOG_LEVEL_DEBUG, 140, "detector::ZTSDKCore::setFaceModelParam",
              "setFaceModelParam imgScaleRatio = %f, imgWidth = %d, imgHeight = %d", param.imgScaleRatio,
              param.imgWidth, param.imgHeight);
    param_ = param;
    return kOk;
}

float ZTSDKCore::getImgScaleRatio() {
    std::lock_guard<std::mutex> lock(mutex_);
    return param_.imgScaleRatio;
}

int32_t ZTSDKCore::ztInitTracker(const std::string& modelDir) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!inited_) {
        return kNotInitialised;
    }
    NUVIK_LOG(LOG_LEVEL_DEBUG, 108, "detector::ZTSDKCore::ztInitTracker", "zt_face_tracker_init : %d", 0);
    return kOk;
}

int32_t ZTSDKCore::faceDetect(const TrackerImage& image, DetectResult* result) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!inited_) {
            return kNotInitialised;
        }
    }
    // Hosts update their array in place, so it is read afresh on every detection.
    const uint8_t* records = trackedFaceRecords();
    const int32_t count = trackedFaceCount();
    if (hostLogSink_ != nullptr) {
        const std::string message = "tracked face count: " + std::to_string(count) + "\n";
        hostLogSink_(NUVIK_LOG_SOURCE, 205, "detector::ZTSDKCore::faceDetect", message.c_str());
    }

    result->faces.clear();
    result->faces.reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        const TrackedFaceRecord face = readTrackedFace(records, i);
        if (!hasFiniteValues(face)) {
            // Left out as if the host had not passed it: the face effects treat
            // it as a face that left.
            FailureLog::instance().report("cannot use tracked face", std::to_string(face.faceId),
                                          "a landmark, visibility or angle is not a finite number");
            continue;
        }
        result->faces.push_back(buildFaceShape(face, param_.shapeFlags, param_.shapeSpread));
    }
    result->faceCount = static_cast<int32_t>(result->faces.size());
    result->hasFaces = result->faceCount > 0;
    return kOk;
}

}  // namespace detector
