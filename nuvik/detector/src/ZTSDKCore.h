// ZTSDKCore: the process-wide face adapter. It stands where a face-tracking
// library would stand and keeps the shape of such an interface, but the
// engine has no tracker of its own: faceDetect turns the host's tracked faces
// (TrackedFaceStore) into face shapes. Status codes: 0 success, -3 not
// initialised.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "nuvik/base/src/SharedPool.h"
#include "nuvik/detector/src/DetectResult.h"
#include "nuvik/detector/src/FaceModelParam.h"
#include "nuvik/detector/src/TrackerImage.h"

namespace detector {

class ZTSDKCore {
public:
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kNotInitialised = -3;

    // The lines the detector writes to the host's log (the tracked-face count
    // and the faces beyond the limit). That logger belongs to the C interface
    // layer above the detector, so the layer installs the sink (as it does the
    // failure log's); without one the lines go nowhere. level is the host
    // log's: kHostLogError for "[ERROR]", kHostLogDebug for "[DEBUG]".
    static constexpr int kHostLogError = 1;
    static constexpr int kHostLogDebug = 4;
    using HostLogSink = void (*)(int level, const char* source, int line, const char* function, const char* message);

    // Made on first use, destroyed when the library is unloaded.
    static ZTSDKCore& getInstance();

    int32_t init();
    int32_t release();
    // Stores the whole record; the detector manager calls it once after init.
    int32_t setFaceModelParam(FaceModelParam param);
    float getImgScaleRatio();
    const FaceModelParam* getFaceModelParam() const { return &param_; }
    // The model directory is not opened: there is no tracker behind it.
    int32_t ztInitTracker(const std::string& modelDir);
    // Alignment would refine the landmarks on a worker thread; nothing to do here.
    int32_t align(const TrackerImage& image, DetectResult* result) { return kOk; }
    // Fills result with one face shape per host record (the image is not read);
    // -3 and the result untouched when not initialised. The shapes come from
    // shapes when given (a detector's own pool, so steady detections allocate
    // nothing), else they are made afresh.
    int32_t faceDetect(const TrackerImage& image, DetectResult* result, nuvik::SharedPool<FaceShape>* shapes = nullptr);

    void setHostLogSink(HostLogSink sink) { hostLogSink_ = sink; }

private:
    ZTSDKCore() = default;

    FaceModelParam param_;
    std::mutex mutex_;
    bool inited_ = false;
    HostLogSink hostLogSink_ = nullptr;
};

}  // namespace detector
