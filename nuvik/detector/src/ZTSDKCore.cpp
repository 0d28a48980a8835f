/*
 * Turns the host's face records into face shapes on the calling thread. faceDetect copies one
 * record at a time, drops it with a failure report if its values cannot be used, and builds a
 * shape from the rest until LUMORA_MAX_FACES is reached. It needs init first, and takes the shape
 * flags and spread from the parameters last stored by setFaceModelParam.
 */
#include "nuvik/detector/src/ZTSDKCore.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "lumora_engine.h"
#include "nuvik/base/src/log/FailureLog.h"
#include "nuvik/base/src/log/Logger.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/detector/src/TrackedFaceRecord.h"
#include "nuvik/detector/src/TrackedFaceStore.h"

#define NUVIK_LOG_SOURCE "nuvik/detector/src/ZTSDKCore"

namespace detector {

namespace {

// Null when the face can be used, else why not.
const char* unusableBecause(const TrackedFaceRecord& face, const TrackerImage& image) {
    // Tested first so that the reason is right: comparisons with NaN are false, so a NaN landmark
    // would also fail the next test and be reported as lying outside the image.
    if (!hasFiniteValues(face)) {
        return "a landmark, visibility or angle is not a finite number";
    }
    if (!liesNearImage(face, float(image.width), float(image.height))) {
        return "its box is empty, or its box or a landmark lies outside the detection image by more than the "
               "face's size";
    }
    return nullptr;
}

bool hasFaceId(const DetectResult& result, int32_t id) {
    return std::any_of(result.faces.begin(), result.faces.end(),
                       [id](const std::shared_ptr<FaceShape>& shape) { return shape->faceId == id; });
}

// One line per host call of lumora_engine_set_tracked_faces while it lasts,
// not one per detection frame.
void reportFacesBeyondLimit(ZTSDKCore::HostLogSink sink, int32_t count) {
    // The flag is needed beside the number: 0 is also a value the call counter takes, when it
    // wraps.
    static uint32_t reportedCall = 0;
    static bool reported = false;
    if (reported && reportedCall == trackedFaceCall()) {
        return;
    }
    // Marked before the sink is looked at, so without a sink the report still counts as made for
    // this host call.
    reported = true;
    reportedCall = trackedFaceCall();
    if (sink != nullptr) {
        const std::string message = std::to_string(count) + " tracked faces: only the first " +
                                    std::to_string(LUMORA_MAX_FACES) + " usable ones are used (LUMORA_MAX_FACES)\n";
        // The text lives only until this function returns; a sink that keeps it must copy it.
        sink(ZTSDKCore::kHostLogError, NUVIK_LOG_SOURCE, __LINE__, "detector::ZTSDKCore::faceDetect",
             message.c_str());
    }
}

}  // namespace

ZTSDKCore& ZTSDKCore::getInstance() {
    static ZTSDKCore core;
    return core;
}

int32_t ZTSDKCore::init() {
    std::lock_guard<std::mutex> lock(mutex_);
    inited_ = true;
    return kOk;
}

// Only the flag falls: the parameters and the log sink stay, and a later init goes on with them.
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

int32_t ZTSDKCore::faceDetect(const TrackerImage& image, DetectResult* result, nuvik::SharedPool<FaceShape>* shapes) {
    {
        // Held for the flag alone. The mutex is not recursive, so a log sink that called
        // getImgScaleRatio under this lock would deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!inited_) {
            return kNotInitialised;
        }
    }
    // Hosts update their array in place, so it is read afresh on every detection.
    const uint8_t* records = trackedFaceRecords();
    const int32_t count = trackedFaceCount();
    if (hostLogSink_ != nullptr) {
        // The longest text is 20 characters, an 11-character int32_t, the newline and the
        // terminating zero: 33 bytes of the 48.
        char message[48];
        std::snprintf(message, sizeof message, "tracked face count: %d\n", int(count));
        hostLogSink_(kHostLogDebug, NUVIK_LOG_SOURCE, 205, "detector::ZTSDKCore::faceDetect", message);
    }

    // Drops this result's hold on the previous shapes before new ones are taken. The store's count
    // is 0 or more, so the reserve below never gets a negative number, which would turn into a
    // huge size.
    result->faces.clear();
    result->faces.reserve(std::min(count, int32_t(LUMORA_MAX_FACES)));
    for (int32_t i = 0; i < count; ++i) {
        // One copy serves the tests and the shape, so both see the same values.
        const TrackedFaceRecord face = readTrackedFace(records, i);
        if (const char* why = unusableBecause(face, image)) {
            // Left out as if the host had not passed it: the face effects treat
            // it as a face that left.
            FailureLog::instance().report("cannot use tracked face", std::to_string(face.faceId), why);
            continue;
        }
        // Comes after the usability test, so unusable records take up no place and the limit is
        // reported only when one more usable face turns up. Records after that one are not
        // examined.
        if (result->faces.size() == LUMORA_MAX_FACES) {
            reportFacesBeyondLimit(hostLogSink_, count);
            break;
        }
        // Only reported: the face is still added, so the result can hold two shapes with one id.
        if (hasFaceId(*result, face.faceId)) {
            FailureLog::instance().report("tracked face id repeated", std::to_string(face.faceId),
                                          "the faces share one history and only the last takes the effects");
        }
        if (shapes != nullptr) {
            // The pooled shape joins the list first and is then filled in place through back().
            result->faces.push_back(shapes->take());
            fillFaceShape(face, param_.shapeFlags, param_.shapeSpread, *result->faces.back());
        } else {
            result->faces.push_back(buildFaceShape(face, param_.shapeFlags, param_.shapeSpread));
        }
    }
    // Both follow from the list, so a detection with no usable face still succeeds, with a count
    // of 0 and hasFaces false.
    result->faceCount = static_cast<int32_t>(result->faces.size());
    result->hasFaces = result->faceCount > 0;
    return kOk;
}

}  // namespace detector
