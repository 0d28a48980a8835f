#include "nuvik/detector/src/FaceDetector.h"

#include <cstdlib>

#include <libyuv.h>

#include "libs/time/src/TimeTrace.h"
#include "nuvik/detector/src/ZTSDKCore.h"

namespace detector {

namespace {

constexpr int64_t kReportEvery = 100;

uint8_t* allocPixels(uint32_t width, uint32_t height, uint32_t bytesPerPixel) {
    return static_cast<uint8_t*>(std::malloc(size_t(width) * height * bytesPerPixel));
}

}  // namespace

std::shared_ptr<IDetector> createDetector(int32_t type) {
    return type == 0 ? std::make_shared<FaceDetector>() : nullptr;
}

FaceDetector::FaceDetector() : result_(std::make_unique<DetectResult>()) {}

FaceDetector::~FaceDetector() {
    ZTSDKCore::getInstance().release();
    freeScaledImage();
    taskThread_.reset();
    std::free(rgbImage_.pixels);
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
    if (!scaledImage_ || scaledImage_->width != width || scaledImage_->height != height) {
        uint8_t* pixels = allocPixels(width, height, 4);
        if (!pixels) {
            return false;
        }
        freeScaledImage();
        scaledImage_ = new nuimg::ImageRecord{};
        scaledImage_->width = width;
        scaledImage_->height = height;
        scaledImage_->plane0 = pixels;
        scaledImage_->stride0 = width * 4;
    }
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
    const int32_t previousState = state_.exchange(DETECTOR_STATE_DETECTING);
    ZTSDKCore& core = ZTSDKCore::getInstance();
    const float ratio = core.getImgScaleRatio();
    uint32_t w = image->width;
    uint32_t h = image->height;
    const nuimg::ImageRecord* source = image;
    if (double(ratio) > 1.000001) {
        w = static_cast<uint32_t>(static_cast<float>(w) / ratio);
        h = static_cast<uint32_t>(static_cast<float>(h) / ratio);
        if (!shrink(*image, w, h)) {
            state_.store(previousState);
            return DETECT_NO_IMAGE;
        }
        source = scaledImage_;
    }

    // The tracker's three-byte B,G,R copy; R,G,B,A goes through B,G,R,A first.
    uint8_t* rgb = allocPixels(w, h, 3);
    uint8_t* bgra = source->format == nuimg::IMAGE_FORMAT_RGBA ? allocPixels(w, h, 4) : nullptr;
    if (!rgb || (source->format == nuimg::IMAGE_FORMAT_RGBA && !bgra)) {
        std::free(rgb);
        std::free(bgra);
        state_.store(previousState);
        return DETECT_NO_IMAGE;
    }
    const int stride = int(w * 4);
    if (source->format == nuimg::IMAGE_FORMAT_RGBA) {
        libyuv::ABGRToARGB(source->plane0, stride, bgra, stride, int(w), int(h));
        libyuv::ARGBToRGB24(bgra, stride, rgb, int(w * 3), int(w), int(h));
        std::free(bgra);
    } else if (source->format == nuimg::IMAGE_FORMAT_BGRA) {
        libyuv::ARGBToRGB24(source->plane0, stride, rgb, int(w * 3), int(w), int(h));
    }
    std::free(rgbImage_.pixels);
    rgbImage_ = TrackerImage{0, w, h, rgb};
    imageChange.endCount(kReportEvery);

    result_ = std::make_unique<DetectResult>();
    track.startCount();
    const int32_t status = core.faceDetect(rgbImage_, result_.get());
    track.endCount(kReportEvery);

    *out = result_.get();
    result_->scale = ratio;
    result_->width = static_cast<float>(w);
    result_->height = static_cast<float>(h);
    state_.store(DETECTOR_STATE_DETECTED);
    return status;
}

int32_t FaceDetector::waitAlign() {
    std::unique_lock<std::mutex> lock(lock_);
    if (state_.load() == DETECTOR_STATE_ALIGN_POSTED) {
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
        state_.store(DETECTOR_STATE_ALIGNED);
        aligned_.notify_all();
        align.endCount(kReportEvery);
    });
}

}  // namespace detector
