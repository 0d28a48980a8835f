// The recognizer's segmentation and hand-gesture hooks. The library behind
// them answers at once (VnnAiManager), so segmentation yields an empty result
// and the hand list stays empty; the bookkeeping is complete all the same.
#include "libs/time/src/TimeClock.h"
#include "libs/time/src/TimeTrace.h"
#include "nuvik/base/src/log/Logger.h"
#include "nuvik/src/CameraImageRecognizer.h"

#define NUVIK_LOG_SOURCE "nuvik/src/CameraImageRecognizer"

namespace nuvik {

namespace {

// A hand must be seen for longer than this before it is tracked (ms) ...
constexpr uint64_t kHandPresenceMs = 250;
// ... and tracking ends once it has been missing for longer than this (ms).
constexpr uint64_t kHandGapMs = 200;

}  // namespace

void CameraImageRecognizer::initHumanSegment(const vnn::VnnModelConfig& config) {
    NUVIK_LOG(LOG_LEVEL_DEBUG, 105, "nuvik::CameraImageRecognizer::initHumanSegment", "vnn %s",
              config.segmentModelPath.c_str());
    segmentInitResult_ = aiManager_->init(config);
    if (segmentInitResult_ != 0) {
        NUVIK_LOG(LOG_LEVEL_ERROR, 110, "nuvik::CameraImageRecognizer::initHumanSegment",
                  "FATAL ERROR HumanSegmentManager init failed %d", segmentInitResult_);
    } else {
        NUVIK_LOG(LOG_LEVEL_INFO, 108, "nuvik::CameraImageRecognizer::initHumanSegment",
                  "HumanSegmentManager init successed");
    }
}

bool CameraImageRecognizer::Segment() {
    if (!segmentInited_) {
        if (!modelConfig_) {
            return false;
        }
        static timeutil::TimeTrace initTrace("initHumanSegment", true);
        initTrace.start();
        initHumanSegment(*modelConfig_);
        initTrace.stop();
        segmentInited_ = true;
    }
    if (segmentInitResult_ != 0) {
        return false;
    }
    const nuimg::ImageRecord* image = imagePrefixProcessor_->getImage(nuimg::RECOGNITION_SEGMENT);
    if (!segmentResult_) {
        segmentResult_ = std::make_unique<vnn::SegmentResult>();
    }
    if (!image) {
        NUVIK_LOG(LOG_LEVEL_ERROR, 454, "nuvik::CameraImageRecognizer::Segment", "fatal image can't be null");
        segmentResult_.reset();
    } else {
        aiManager_->segment(*image, *segmentResult_);
    }
    handDone_ = false;
    return true;
}

void CameraImageRecognizer::handGestureProcess() {
    if (!handInited_) {
        if (!modelConfig_) {
            return;
        }
        aiManager_->init(*modelConfig_, vnn::VNN_MODEL_HAND);
        handInited_ = true;
    }
    const nuimg::ImageRecord* image = imagePrefixProcessor_->getImage(nuimg::RECOGNITION_SEGMENT);
    if (!image) {
        return;
    }
    if (!handResult_) {
        handResult_ = std::make_shared<nuimg::HandGestureResult>();
    }
    // The bookkeeping works on the previous step's result.
    handDone_ = false;
    handAnalyze();
    aiManager_->handGesture(*image, *handResult_);
}

bool CameraImageRecognizer::handAnalyze() {
    if (handDone_) {
        return false;
    }
    aiManager_->tick();
    handDone_ = true;
    const auto now = static_cast<uint64_t>(timeutil::nowMs());
    if (handResult_ && handResult_->valid) {
        if (lastHandTime_ != 0) {
            handPresence_ += now - lastHandTime_;
        }
        if (handPresence_ > kHandPresenceMs) {
            if (hands_.empty()) {
                hands_.push_back(std::make_shared<HandAnalyzing>(*handResult_));
            } else {
                hands_.front()->update(*handResult_);
            }
        }
        lastHandTime_ = now;
        return true;
    }
    if (now - lastHandTime_ > kHandGapMs) {
        lastHandTime_ = 0;
        handPresence_ = 0;
        hands_.clear();
    }
    return true;
}

bool CameraImageRecognizer::queryNnCapability(uint32_t arg) {
    if (!capabilityQueried_) {
        capability_ = aiManager_->queryCapability();
        capabilityQueried_ = true;
    }
    return capability_;
}

}  // namespace nuvik
