// CameraImageRecognizer: the framework's recognition front end. On a detection
// frame the filter manager prepares the frame in the image prefix processor and
// calls detectTrackTotal, which turns the host's tracked faces into a detection
// result and sets the face-changed and face-moved flags; at render time the
// wait-for-alignment gate calls WaitComplete, which brings the face list up to
// date once per detection (histories matched by the host's face id; the entry
// a history gains is one the recognizer's pool has back from every holder,
// so steady frames allocate none). It also holds the segmentation and
// hand-gesture hooks. One call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nuvik/base/src/SharedPool.h"
#include "nuvik/base/src/image/ImagePrefixProcessor.h"
#include "nuvik/detector/src/DetectorManager.h"
#include "nuvik/src/FaceAnalyzingManager.h"
#include "nuvik/src/HandAnalyzing.h"
#include "nuvik/src/VnnAiManager.h"

namespace nuvik {

struct NuvikUserData;

class CameraImageRecognizer {
public:
    CameraImageRecognizer();
    CameraImageRecognizer(const CameraImageRecognizer&) = delete;
    CameraImageRecognizer& operator=(const CameraImageRecognizer&) = delete;
    ~CameraImageRecognizer();

    // Builds the detector and model configurations and sets the preparation scale.
    void init(const NuvikUserData& config);
    void initDetector(const detector::DetectorConfig& config);
    // One detection; false only when there is no configuration to initialise
    // the detector with.
    bool detectTrackTotal();
    // Drops the face list, the detection result and the first face's box, as
    // if no face had been seen: after a change of frame size, whose landmarks
    // and image sizes belong to the old frame, and when a detection frame's
    // image could not be prepared.
    void forgetFaces();
    // Updates the face list from the current detection; false when there was
    // nothing new since the last call.
    bool DetectorWaiteAligned();
    // Face list update and hand bookkeeping; always true.
    bool WaitComplete();
    // Valid until the next detection.
    detector::DetectResult* getDetectResult() const { return detectResult_; }
    std::shared_ptr<nuimg::ImagePrefixProcessor> getImagePrefixProcessor() const { return imagePrefixProcessor_; }
    bool isFaceChanged() const { return faceChanged_; }
    bool isFaceMoved() const { return faceMoved_; }
    void markFaceChanged() { faceChanged_ = faceMoved_ = true; }
    void requestAlign(bool force);
    const FaceList& faces() const { return faces_; }
    uint8_t recognizerFlag() const { return recognizerFlag_; }
    // Alignment requests skipped; logged by the filter manager on release.
    uint32_t alignRequestCount() const { return alignRequestCount_; }

    // Segmentation and hand-gesture hooks.
    void initHumanSegment(const vnn::VnnModelConfig& config);
    bool Segment();
    vnn::SegmentResult* getSegmentResult() const { return segmentResult_.get(); }
    void handGestureProcess();
    bool handAnalyze();
    bool queryNnCapability(uint32_t arg);
    const std::vector<std::shared_ptr<HandAnalyzing>>& hands() const { return hands_; }
    const std::shared_ptr<nuimg::HandGestureResult>& handResult() const { return handResult_; }

private:
    void updateFlags();

    std::shared_ptr<detector::DetectorManager> detectorManager_;
    std::shared_ptr<vnn::VnnAiManager> aiManager_;
    std::shared_ptr<nuimg::ImagePrefixProcessor> imagePrefixProcessor_;
    int32_t detectorInitResult_ = -3;
    float lastFaceBox_[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // host box of the first face
    int32_t lastFaceCount_ = 0;
    bool faceChanged_ = true;
    bool faceMoved_ = true;
    uint32_t alignRequestCount_ = 0;  // nothing advances it
    detector::DetectResult* detectResult_ = nullptr;  // owned by the detector
    FaceList faces_;
    SharedPool<FaceDetectorFeature> features_;  // the entries the histories hold
    bool aligned_ = true;
    uint32_t faceListCount_ = 0;
    std::unique_ptr<detector::DetectorConfig> detectorConfig_;
    bool detectorInited_ = false;
    uint8_t recognizerFlag_ = 0;

    int32_t segmentInitResult_ = -1;
    std::unique_ptr<vnn::SegmentResult> segmentResult_;
    std::unique_ptr<vnn::VnnModelConfig> modelConfig_;
    bool segmentInited_ = false;
    bool handInited_ = false;
    bool handDone_ = true;
    uint64_t lastHandTime_ = 0;  // ms
    uint64_t handPresence_ = 0;  // ms a hand has been seen without a gap
    std::vector<std::shared_ptr<HandAnalyzing>> hands_;
    std::shared_ptr<nuimg::HandGestureResult> handResult_;
    bool capabilityQueried_ = false;
    bool capability_ = false;
};

}  // namespace nuvik
