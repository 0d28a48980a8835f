// FaceDetector: the only detector. A detection takes the image prepared for
// detection (four-byte, format 2 or 3), shrinks it when the adapter's scale
// ratio asks for it, makes the three-byte copy a tracker takes, and lets the
// face adapter fill the result from the host's tracked faces. Every successful
// detection empties the previous result and fills the same object again, with
// face shapes from the detector's pool.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "nuvik/base/src/SharedPool.h"
#include "nuvik/detector/src/IDetector.h"
#include "nuvik/detector/src/TaskThread.h"
#include "nuvik/detector/src/TrackerImage.h"

namespace detector {

class FaceDetector : public IDetector {
public:
    FaceDetector();
    ~FaceDetector() override;

    int32_t init(const DetectorConfig& config) override;
    // -11 (state, result and *out untouched) for a null image, a YUV image or
    // when a pixel block cannot be allocated.
    int32_t detect(const nuimg::ImageRecord* image, DetectResult** out) override;
    int32_t waitAlign() override;
    int32_t setParam(FaceModelParam param) override;
    const FaceModelParam* getParams() override;
    int32_t getState() override { return state_.load(); }
    void setState(int32_t state) override { state_.exchange(state); }
    void postAlign() override;
    // The three-byte copy of the last detection.
    const TrackerImage& trackerImage() const { return rgbImage_; }

private:
    // Shrinks image to width x height in scaledImage_; false when no block is available.
    bool shrink(const nuimg::ImageRecord& image, uint32_t width, uint32_t height);
    void freeScaledImage();

    std::mutex lock_;  // held for a whole detection, wait and alignment
    std::condition_variable aligned_;
    std::atomic<int32_t> state_{DETECTOR_STATE_MADE};
    TrackerImage rgbImage_;                      // its block kept while the size stays the same
    uint8_t* bgraScratch_ = nullptr;             // R,G,B,A turned B,G,R,A on the way to rgbImage_
    size_t bgraScratchBytes_ = 0;
    nuimg::ImageRecord* scaledImage_ = nullptr;  // kept while its size stays the same
    std::unique_ptr<TaskThread> taskThread_;     // never made: alignment stays off
    std::unique_ptr<DetectResult> result_;      // made once, refilled by every detection
    nuvik::SharedPool<FaceShape> shapes_;        // the shapes results and face histories hold
};

}  // namespace detector
