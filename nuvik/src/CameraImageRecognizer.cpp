/*
 * Turns prepared camera images into an up-to-date list of face histories in two stages.
 * detectTrackTotal runs the detector, which it sets up on its first call with a configuration,
 * keeps the result pointer, compares the first face's box with the last one and clears aligned_.
 * WaitComplete later consumes that result through DetectorWaiteAligned, which sets aligned_ again
 * so that one detection is merged into faces_ once unless requestAlign reopens it. init has to run
 * first, because it builds the configuration the detector setup needs.
 */
#include "nuvik/src/CameraImageRecognizer.h"

#include <algorithm>
#include <cmath>

#include "libs/time/src/TimeTrace.h"
#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/base/src/log/Logger.h"
#include "nuvik/src/NuvikUserData.h"

#define NUVIK_LOG_SOURCE "nuvik/src/CameraImageRecognizer"

namespace nuvik {

namespace {

constexpr int64_t kReportEvery = 100;
// Box changes of the first face, in detection-image pixels: above kChangedPx
// the faces count as changed, above kMovedPx as moved.
constexpr float kChangedPx = 1.0f;
constexpr float kMovedPx = 0.5f;

// The recognizer's adapter parameters: both landmark sets, nose frame spread 3.
detector::FaceModelParam recognizerFaceParam() {
    detector::FaceModelParam p;
    p.trackerSetting1 = 1;
    p.shapeFlags = detector::SHAPE_FLAG_95 | detector::SHAPE_FLAG_165;
    p.trackerSetting2 = 100;
    p.trackerSetting3 = 999999;
    p.trackerSetting4 = 0.987f;
    p.shapeSpread = 3.0f;
    p.imgScaleRatio = 1.0f;
    p.imgWidth = 0;
    p.imgHeight = 0;
    return p;
}

}  // namespace

CameraImageRecognizer::CameraImageRecognizer()
    : detectorManager_(std::make_shared<detector::DetectorManager>()),
      aiManager_(std::make_shared<vnn::VnnAiManager>()),
      imagePrefixProcessor_(std::make_shared<nuimg::ImagePrefixProcessor>()) {}

CameraImageRecognizer::~CameraImageRecognizer() {
    segmentResult_.reset();
    detectorConfig_.reset();
    modelConfig_.reset();
    NUVIK_LOG(LOG_LEVEL_INFO, 57, "nuvik::CameraImageRecognizer::~CameraImageRecognizer", "recognize_jump_frame_ %d",
              alignRequestCount_);
    handResult_.reset();
    hands_.clear();
    faces_.clear();
    imagePrefixProcessor_.reset();
    aiManager_.reset();
    detectorManager_.reset();
}

void CameraImageRecognizer::init(const NuvikUserData& config) {
    // Plain concatenation: the read root carries its own separator, if any.
    const std::string& root = ResourceManager::getInstance().readRoot();
    detectorConfig_ = std::make_unique<detector::DetectorConfig>(
        detector::DetectorConfig{root + config.faceTrackerModelDir, root + config.alignmentModelDir});
    modelConfig_ = std::make_unique<vnn::VnnModelConfig>(vnn::VnnModelConfig{
        config.nnCapabilityArg, root + config.humanSegmentModelDir, root + config.handGestureModelDir});
    const bool fullSize = (config.chainFlags & NUVIK_FILTER_CHAIN_FLAG_READ_TEXTURE) != 0;
    imagePrefixProcessor_->setDefaultScale(fullSize ? 1.0f : config.recognitionScale);
    recognizerFlag_ = config.recognizerFlag;
}

void CameraImageRecognizer::initDetector(const detector::DetectorConfig& config) {
    NUVIK_LOG(LOG_LEVEL_DEBUG, 90, "nuvik::CameraImageRecognizer::initDetector", "zelto %s",
              config.alignmentModelDir.c_str());
    // The result is kept as the gate for later detections, alignment requests and waits, which run
    // only when it is 0.
    detectorInitResult_ = detectorManager_->init(config);
    if (detectorInitResult_ == 0) {
        detector::FaceModelParam param = recognizerFaceParam();
        detectorManager_->setParam(param);
        NUVIK_LOG(LOG_LEVEL_INFO, 97, "nuvik::CameraImageRecognizer::initDetector", "DetectorManager init successed");
    } else {
        NUVIK_LOG(LOG_LEVEL_ERROR, 99, "nuvik::CameraImageRecognizer::initDetector",
                  "FATAL ERROR DetectorManager init failed %d", detectorInitResult_);
    }
}

// Detector setup is put off until the first detection. A failed setup still returns true: the
// detection step is skipped and the face list stays as it was.
bool CameraImageRecognizer::detectTrackTotal() {
    if (!detectorInited_) {
        if (!detectorConfig_) {
            return false;
        }
        static timeutil::TimeTrace initTrace("initDetector", true);
        initTrace.start();
        initDetector(*detectorConfig_);
        initTrace.stop();
        detectorInited_ = true;  // tried once, whatever the result
    }
    static timeutil::TimeTrace trace("detectTrackTotal", true);
    trace.startCount();
    if (detectorInitResult_ == 0) {
        // A missing image is refused by the detector, which keeps its previous
        // result: the faces of an earlier frame would be applied to this one.
        const int32_t status =
            detectorManager_->detect(imagePrefixProcessor_->getImage(nuimg::RECOGNITION_FACE), &detectResult_, true);
        if (status == detector::DETECT_NO_IMAGE) {
            forgetFaces();
        } else {
            // Opens the gate for the next DetectorWaiteAligned. With a null result the flags keep
            // their previous values, since updateFlags dereferences the pointer.
            aligned_ = false;
            if (detectResult_) {
                updateFlags();
            }
        }
    }
    trace.endCount(kReportEvery);
    return true;
}

void CameraImageRecognizer::forgetFaces() {
    detectResult_ = nullptr;
    // Closes the gate, so the next DetectorWaiteAligned returns false instead of running on the
    // dropped result.
    aligned_ = true;
    faces_.clear();
    faceListCount_ = 0;
    lastFaceCount_ = 0;
    std::fill(lastFaceBox_, lastFaceBox_ + 4, 0.0f);
    faceChanged_ = faceMoved_ = true;
}

// Compares this detection with the previous one by face count and, when the counts agree, by the
// first face alone; movement of other faces is not seen here.
void CameraImageRecognizer::updateFlags() {
    const detector::DetectResult& r = *detectResult_;
    const bool hasFirst = r.hasFaces && !r.faces.empty();
    faceChanged_ = faceMoved_ = false;
    if (lastFaceCount_ != r.faceCount) {
        faceChanged_ = faceMoved_ = true;
    } else if (hasFirst) {
        const detector::FaceShape& f = *r.faces[0];
        const float box[4] = {f.x, f.y, f.width, f.height};
        float largest = 0.0f;
        for (int i = 0; i < 4; ++i) {
            // The largest change among x, y, width and height decides. From 100, 50, 80, 80 to
            // 100.7, 50, 80, 80 it is about 0.7, which sets moved but not changed; a difference of
            // exactly 1 is still not changed.
            largest = std::max(largest, std::fabs(lastFaceBox_[i] - box[i]));
        }
        faceChanged_ = largest > kChangedPx;
        faceMoved_ = largest > kMovedPx;
    }
    // Stored after the comparison and on every call, so the flags measure the step since the
    // previous detection, not a drift summed over several.
    lastFaceCount_ = r.faceCount;
    if (hasFirst) {
        const detector::FaceShape& f = *r.faces[0];
        lastFaceBox_[0] = f.x;
        lastFaceBox_[1] = f.y;
        lastFaceBox_[2] = f.width;
        lastFaceBox_[3] = f.height;
    } else {
        std::fill(lastFaceBox_, lastFaceBox_ + 4, 0.0f);
    }
}

bool CameraImageRecognizer::DetectorWaiteAligned() {
    if (aligned_) {
        return false;
    }
    aligned_ = true;
    if (detectorInitResult_ == 0) {
        detectorManager_->waitAlign();
    }
    if (!detectResult_) {
        return true;
    }
    const detector::DetectResult& r = *detectResult_;
    const size_t before = faces_.size();
    faceListCount_ = static_cast<uint32_t>(before);
    bool changed;
    if (r.hasFaces) {
        // changed only steers the log lines and compares sizes, not ids: with histories 4 and 7
        // and a detection of 7 and 9, history 4 goes, 7 is updated and 9 is appended, but 2 equals
        // 2 and nothing is logged.
        changed = before != size_t(r.faceCount);
        // The reported count is clamped at both ends: -1 becomes 0, and 3 with only two shapes
        // becomes 2, which keeps end inside the vector.
        const size_t count = std::min(size_t(std::max(r.faceCount, 0)), r.faces.size());
        const auto begin = r.faces.begin(), end = r.faces.begin() + count;
        const auto idIn = [](int32_t id) {
            return [id](const std::shared_ptr<detector::FaceShape>& s) { return s->faceId == id; };
        };
        // Histories whose id is missing from this detection end here.
        faces_.erase(std::remove_if(faces_.begin(), faces_.end(),
                                    [&](const std::shared_ptr<FaceAnalyzingManager>& h) {
                                        return std::none_of(begin, end, idIn(h->getId()));
                                    }),
                     faces_.end());
        for (size_t i = 0; i < count; ++i) {
            const std::shared_ptr<detector::FaceShape>& shape = r.faces[i];
            auto history = std::find_if(faces_.begin(), faces_.end(), [&](const std::shared_ptr<FaceAnalyzingManager>& h) {
                return h->getId() == shape->faceId;
            });
            if (history != faces_.end()) {
                // From the pool: a history entry let go of by every history and filter.
                std::shared_ptr<FaceDetectorFeature> feature = features_.take();
                *feature = FaceDetectorFeature(r.width, r.height);
                // The assignment above replaces what the reused entry held, so the shape has to be
                // set after it and before update, which measures distances on the landmarks.
                feature->setShape(shape);
                (*history)->update(std::move(feature));
            } else {
                // A new id goes to the end, behind the survivors, whose order remove_if preserves;
                // its first feature is made by the constructor, not taken from the pool.
                faces_.push_back(std::make_shared<FaceAnalyzingManager>(shape, r.width, r.height));
            }
            if (changed) {
                NUVIK_LOG(LOG_LEVEL_INFO, 384, "nuvik::CameraImageRecognizer::DetectorWaiteAligned",
                          "face %d x %3.0f y %3.0f w %3.0f h %3.0f", int(i), shape->x, shape->y, shape->width,
                          shape->height);
            }
        }
    } else {
        changed = before != 0;
        faces_.clear();
    }
    if (changed) {
        NUVIK_LOG(LOG_LEVEL_INFO, 394, "nuvik::CameraImageRecognizer::DetectorWaiteAligned", "size from %d to %d",
                  int(before), int(faces_.size()));
    }
    faceListCount_ = static_cast<uint32_t>(faces_.size());
    return true;
}

bool CameraImageRecognizer::WaitComplete() {
    static timeutil::TimeTrace trace("WaitComplete", true);
    trace.startCount();
    DetectorWaiteAligned();
    handAnalyze();
    trace.endCount(kReportEvery);
    return true;
}

// Without force, this asks only when the last comparison saw movement. Clearing aligned_ makes the
// next DetectorWaiteAligned merge the current result again, if there is one, which adds another
// entry to each surviving history even without a new detection.
void CameraImageRecognizer::requestAlign(bool force) {
    if (detectorInited_ && detectorInitResult_ == 0 && (force || faceMoved_)) {
        detectorManager_->postAlign();
        detectorManager_->setWaitAlign(true);
        aligned_ = false;
    }
}

}  // namespace nuvik
