/*
 * Turns a four-byte-per-pixel frame into a packed B,G,R copy, shrunk when the core's scale ratio
 * exceeds 1, and has the ZTSDKCore singleton find the faces in it. Alignment is a second step:
 * postAlign queues it on the task thread, where it works on the copy and result the last detection
 * left behind, and waitAlign blocks until it has run. One mutex covers detection and alignment,
 * and an atomic state tells a queued alignment whether its detection is still the current one.
 */
#include "nuvik/detector/src/FaceDetector.h"

#include <cstdlib>

#include <libyuv.h>

#include "libs/time/src/TimeTrace.h"
#include "nuvik/detector/src/ZTSDKCore.h"

namespace detector {

namespace {

constexpr int64_t kReportEvery = 100;

// Makes block hold `bytes` bytes: a block of that size is kept (detection
// frames of one size allocate nothing), any other is replaced. False, with
// the block untouched, when no new block can be had.
bool fitBlock(uint8_t*& block, size_t& blockBytes, size_t bytes) {
    // Only an exact match is kept, so a smaller frame also gets a new block.
    if (block != nullptr && blockBytes == bytes) {
        return true;
    }
    // The new block is obtained before the old one is freed, so a failed allocation leaves the
    // caller with its old pixels and size.
    auto* fresh = static_cast<uint8_t*>(std::malloc(bytes));
    if (fresh == nullptr) {
        return false;
    }
    std::free(block);
    block = fresh;
    blockBytes = bytes;
    return true;
}

}  // namespace

// Type 0 is the one kind made here; any other gives null.
std::shared_ptr<IDetector> createDetector(int32_t type) {
    return type == 0 ? std::make_shared<FaceDetector>() : nullptr;
}

// The result exists from the start, so postAlign can read hasFaces before any detection has run.
FaceDetector::FaceDetector() : result_(std::make_unique<DetectResult>()) {}

FaceDetector::~FaceDetector() {
    ZTSDKCore::getInstance().release();
    freeScaledImage();
    taskThread_.reset();
    std::free(rgbImage_.pixels);
    std::free(bgraScratch_);
}

int32_t FaceDetector::init(const DetectorConfig& config) {
    ZTSDKCore& core = ZTSDKCore::getInstance();
    core.init();
    return core.ztInitTracker(config.trackerModelDir);
}

void FaceDetector::freeScaledImage() {
    if (scaledImage_) {
        std::free(scaledImage_->plane0);
        delete scaledImage_;
        scaledImage_ = nullptr;
    }
}

bool FaceDetector::shrink(const nuimg::ImageRecord& image, uint32_t width, uint32_t height) {
    if (!scaledImage_) {
        scaledImage_ = new nuimg::ImageRecord{};
    }
    // The block's size is not stored but recomputed from the record's width and height, so these
    // may change only once fitBlock has succeeded. A fresh record gives 0 and a null plane, which
    // makes fitBlock allocate.
    size_t bytes = size_t(scaledImage_->width) * scaledImage_->height * 4;
    if (!fitBlock(scaledImage_->plane0, bytes, size_t(width) * height * 4)) {
        return false;
    }
    scaledImage_->width = width;
    scaledImage_->height = height;
    scaledImage_->stride0 = width * 4;
    scaledImage_->format = image.format;
    libyuv::ARGBScale(image.plane0, int(image.width * 4), int(image.width), int(image.height),
                      scaledImage_->plane0, int(width * 4), int(width), int(height), libyuv::kFilterNone);
    return true;
}

int32_t FaceDetector::detect(const nuimg::ImageRecord* image, DetectResult** out) {
    static timeutil::TimeTrace imageChange("detectSubImageChange", true);
    static timeutil::TimeTrace track("detectSubTrack", true);
    imageChange.startCount();
    std::lock_guard<std::mutex> lock(lock_);
    if (!image || image->format > nuimg::IMAGE_FORMAT_BGRA) {
        return DETECT_NO_IMAGE;
    }
    // Leaving ALIGN_POSTED makes an alignment still in the queue skip its work, as its faces are
    // about to be replaced. The failure paths below put the old state back, because the previous
    // copy and result are then still intact.
    const int32_t previousState = state_.exchange(DETECTOR_STATE_DETECTING);
    ZTSDKCore& core = ZTSDKCore::getInstance();
    const float ratio = core.getImgScaleRatio();
    uint32_t w = image->width;
    uint32_t h = image->height;
    const nuimg::ImageRecord* source = image;
    if (double(ratio) > 1.000001) {
        // The fraction is cut off: 1280 x 720 at ratio 3 becomes 426 x 240.
        w = static_cast<uint32_t>(static_cast<float>(w) / ratio);
        h = static_cast<uint32_t>(static_cast<float>(h) / ratio);
        if (!shrink(*image, w, h)) {
            state_.store(previousState);
            return DETECT_NO_IMAGE;
        }
        source = scaledImage_;
    }

    // The tracker's three-byte B,G,R copy; R,G,B,A goes through B,G,R,A first.
    // Both blocks are kept from one detection to the next of the same size.
    const bool rgba = source->format == nuimg::IMAGE_FORMAT_RGBA;
    size_t rgbBytes = size_t(rgbImage_.width) * rgbImage_.height * 3;
    // The scratch first: a failure leaves the copy as it was, size and all.
    if ((rgba && !fitBlock(bgraScratch_, bgraScratchBytes_, size_t(w) * h * 4)) ||
        !fitBlock(rgbImage_.pixels, rgbBytes, size_t(w) * h * 3)) {
        state_.store(previousState);
        return DETECT_NO_IMAGE;
    }
    // The pointer is carried over because fitBlock may just have replaced it; the new width and
    // height are what the next call derives the block size from.
    rgbImage_ = TrackerImage{0, w, h, rgbImage_.pixels};
    const int stride = int(w * 4);
    if (rgba) {
        // libyuv names formats by the little-endian word, so its ABGR is R,G,B,A in memory and its
        // RGB24 is B,G,R.
        libyuv::ABGRToARGB(source->plane0, stride, bgraScratch_, stride, int(w), int(h));
        libyuv::ARGBToRGB24(bgraScratch_, stride, rgbImage_.pixels, int(w * 3), int(w), int(h));
    } else if (source->format == nuimg::IMAGE_FORMAT_BGRA) {
        libyuv::ARGBToRGB24(source->plane0, stride, rgbImage_.pixels, int(w * 3), int(w), int(h));
    }
    imageChange.endCount(kReportEvery);

    // Refilled in place: the face vector keeps its capacity and the shapes
    // it lets go return to the pool once no face history holds them.
    result_->clear();
    track.startCount();
    const int32_t status = core.faceDetect(rgbImage_, result_.get(), &shapes_);
    track.endCount(kReportEvery);

    *out = result_.get();
    // Set after clear(), which puts the scale back to 3. Width and height are those of the shrunk
    // image.
    result_->scale = ratio;
    result_->width = static_cast<float>(w);
    result_->height = static_cast<float>(h);
    state_.store(DETECTOR_STATE_DETECTED);
    return status;
}

int32_t FaceDetector::waitAlign() {
    std::unique_lock<std::mutex> lock(lock_);
    if (state_.load() == DETECTOR_STATE_ALIGN_POSTED) {
        // Waiting gives up the lock, which the alignment task needs in order to run.
        aligned_.wait(lock, [this] { return state_.load() == DETECTOR_STATE_ALIGNED; });
    }
    return 0;
}

int32_t FaceDetector::setParam(FaceModelParam param) { return ZTSDKCore::getInstance().setFaceModelParam(param); }

const FaceModelParam* FaceDetector::getParams() { return ZTSDKCore::getInstance().getFaceModelParam(); }

void FaceDetector::postAlign() {
    if (!taskThread_) {
        return;
    }
    std::lock_guard<std::mutex> lock(lock_);
    if (!result_->hasFaces) {
        return;
    }
    // Stored before the task is queued and under the lock the task takes first, so the task cannot
    // miss it.
    state_.store(DETECTOR_STATE_ALIGN_POSTED);
    taskThread_->post([this] {
        static timeutil::TimeTrace align("detectSubAlign", true);
        static timeutil::TimeTrace alignInternal("detectSubAlignInternal", true);
        align.startCount();
        std::lock_guard<std::mutex> taskLock(lock_);
        if (state_.load() == DETECTOR_STATE_ALIGN_POSTED) {
            alignInternal.startCount();
            ZTSDKCore::getInstance().align(rgbImage_, result_.get());
            alignInternal.endCount(kReportEvery);
        }
        // Stored even when the alignment was skipped: a thread in waitAlign wakes only on ALIGNED
        // and would otherwise wait on after a newer detection had changed the state.
        state_.store(DETECTOR_STATE_ALIGNED);
        aligned_.notify_all();
        align.endCount(kReportEvery);
    });
}

}  // namespace detector
