#include "nuvik/base/src/image/ImagePrefixProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <libyuv.h>

#include "lumora_engine.h"
#include "nuvik/base/src/image/ImagePool.h"
#include "nuvik/base/src/log/Logger.h"

#define NUVIK_LOG_SOURCE "nuvik/base/src/image/ImagePrefixProcessor"

namespace nuimg {

namespace {

constexpr uint32_t kFaceMinSide = 180;
constexpr uint32_t kSegmentMinSide = 360;

// Four-byte pixels into an NV12 record of the same size.
void toNv12(const ImageRecord& src, ImageRecord& dst) {
    // libyuv names formats by little-endian word, so its ABGR is R,G,B,A in memory and its ARGB is
    // B,G,R,A.
    const auto convert = src.format == IMAGE_FORMAT_RGBA ? libyuv::ABGRToNV12 : libyuv::ARGBToNV12;
    convert(src.plane0, int(src.width * 4), dst.plane0, int(dst.stride0), dst.plane1, int(dst.stride1),
            int(src.width), int(src.height));
}

// The minimum-side rule can blow a thin frame up (16384 x 1 would ask for
// 2949120 x 180); such a request is not prepared.
bool exceedsFrameSide(const ImageScaleFormat& r) {
    return r.scaledWidth > LUMORA_MAX_FRAME_SIDE || r.scaledHeight > LUMORA_MAX_FRAME_SIDE;
}

// The scaler treats the four channels alike, so it serves either channel order; dst must already
// carry the target size.
void scaleFourByte(const ImageRecord& src, ImageRecord& dst) {
    libyuv::ARGBScale(src.plane0, int(src.width * 4), int(src.width), int(src.height), dst.plane0,
                      int(dst.width * 4), int(dst.width), int(dst.height), libyuv::kFilterNone);
}

}  // namespace

// Prepared entries can alias the held copies. releasePrepared skips those, so each held record is
// parked exactly once, here.
ImagePrefixProcessor::~ImagePrefixProcessor() {
    releasePrepared();
    releaseImage(heldFourByte_);
    releaseImage(heldNv12_);
}

// Only the four-byte fields are written; poolTag keeps its value from an earlier setImage with a
// record. The input record itself is reused, so its address is stable across frames.
void ImagePrefixProcessor::setImage(uint8_t* pixels, uint32_t width, uint32_t height, uint32_t format) {
    reset();
    if (!input_) {
        input_ = std::make_unique<ImageRecord>();
    }
    input_->width = width;
    input_->height = height;
    input_->plane0 = pixels;
    input_->format = format;
    input_->stride0 = width * 4;
}

void ImagePrefixProcessor::setImage(const ImageRecord& image) {
    reset();
    if (!input_) {
        input_ = std::make_unique<ImageRecord>();
    }
    input_->width = image.width;
    input_->height = image.height;
    input_->poolTag = image.poolTag;
    input_->plane0 = image.plane0;
    input_->plane1 = image.plane1;
    input_->plane2 = image.plane2;
    input_->stride0 = image.stride0;
    input_->stride1 = image.stride1;
    input_->stride2 = image.stride2;
    input_->format = image.format;
}

void ImagePrefixProcessor::addScaleFormat(int32_t type, uint32_t format, bool processNow, float scale,
                                          uint32_t minSide) {
    if (minSide == 0) {
        minSide = type == RECOGNITION_FACE ? kFaceMinSide : (type == RECOGNITION_SEGMENT ? kSegmentMinSide : 0);
    }
    if (scale < 0.000001f) {
        scale = defaultScale_;
    }
    auto request =
        std::find_if(requests_.begin(), requests_.end(), [type](const Request& r) { return r.type >= type; });
    if (request == requests_.end() || request->type != type) {
        request = requests_.insert(request, Request{type, false, {}});
    }
    if (!request->active) {
        ImageScaleFormat& f = request->format;
        request->active = true;
        f.minSide = minSide;
        f.scale = scale;
        f.format = format;
        f.scaledWidth = f.scaledHeight = 0;
        f.actualScale = 0.0f;
        f.key.clear();
    }
    if (processNow && input_) {
        process();
    }
}

// The scale is a divisor. For 1280 x 720, scale 4 and minSide 360, the shorter side would be 180,
// so the scale becomes 720 / 360 = 2 and the result 640 x 360. A frame shorter than minSide gets a
// scale below 1 and is enlarged. minSide 0 leaves a positive scale alone.
void ImagePrefixProcessor::calcScaledSize(float scale, int32_t width, int32_t height, int32_t minSide,
                                          uint32_t* outWidth, uint32_t* outHeight, float* outScale) {
    const float m = static_cast<float>(std::min(width, height));
    if (static_cast<int32_t>(m / scale) < minSide) {
        scale = m / static_cast<float>(minSide);
    }
    *outScale = scale;
    const auto side = [scale](int32_t length) {
        const auto n = static_cast<uint32_t>(static_cast<float>(length) / scale);
        // Truncated first, then made even: 1084 / 4 = 271 becomes 272. outScale keeps the value
        // from before this rounding.
        return n > 0 && n % 2 == 1 ? n + 1 : n;
    };
    *outWidth = side(width);
    *outHeight = side(height);
}

// Only the size is compared. It can change only through setImage, whose reset has emptied the
// prepared map, so no entry still points at the copy given back here. Null means the allocation
// failed; the next call tries again.
ImageRecord* ImagePrefixProcessor::holdCopy(ImageRecord*& held, bool nv12) {
    if (held && (held->width != input_->width || held->height != input_->height)) {
        releaseImage(held);
        held = nullptr;
    }
    if (!held) {
        // A YUV input's four-byte copy holds R,G,B,A, the order NV12ToABGR and I420ToABGR write.
        held = nv12 ? acquireNv12Image(input_->width, input_->height, input_->poolTag)
                    : acquireImage(input_->width, input_->height, IMAGE_FORMAT_RGBA, input_->poolTag);
    }
    return held;
}

void ImagePrefixProcessor::process() {
    if (!input_ || std::none_of(requests_.begin(), requests_.end(), [](const Request& r) { return r.active; })) {
        return;
    }
    bool needFourByte = false;
    bool needNv12 = false;
    for (Request& request : requests_) {
        if (!request.active) {
            continue;
        }
        ImageScaleFormat& r = request.format;
        if (r.key.empty()) {
            calcScaledSize(r.scale, int32_t(input_->width), int32_t(input_->height), int32_t(r.minSide),
                           &r.scaledWidth, &r.scaledHeight, &r.actualScale);
            // Sizes within the frame side limit fit the string's own buffer:
            // no allocation.
            char key[40];
            std::snprintf(key, sizeof key, "%ux%u-%u", r.scaledWidth, r.scaledHeight, r.format);
            r.key = key;
            if (exceedsFrameSide(r)) {
                NUVIK_LOG(LOG_LEVEL_ERROR, __LINE__, "nuimg::ImagePrefixProcessor::process",
                          "recognition image %ux%u of type %d exceeds the frame side limit, not prepared",
                          r.scaledWidth, r.scaledHeight, request.type);
            }
        }
        if (exceedsFrameSide(r)) {
            continue;
        }
        const bool yuv = isYuvFormat(int32_t(r.format));
        needFourByte |= !yuv || r.actualScale > 1.000001f;
        needNv12 |= yuv;
    }

    ImageRecord* fourByteSource = nullptr;
    ImageRecord* yuvSource = nullptr;
    if (!isYuvFormat(int32_t(input_->format))) {
        fourByteSource = input_.get();
        if (needNv12 && holdCopy(heldNv12_, true)) {
            if (nv12Pending_) {
                toNv12(*input_, *heldNv12_);
                nv12Pending_ = false;
            }
            yuvSource = heldNv12_;
        }
    } else {
        yuvSource = input_.get();
        if (needFourByte && holdCopy(heldFourByte_, false)) {
            if (fourBytePending_) {
                const ImageRecord& in = *input_;
                if (in.format == IMAGE_FORMAT_NV12) {
                    libyuv::NV12ToABGR(in.plane0, int(in.stride0), in.plane1, int(in.stride1), heldFourByte_->plane0,
                                       int(in.width * 4), int(in.width), int(in.height));
                } else {
                    libyuv::I420ToABGR(in.plane0, int(in.stride0), in.plane1, int(in.stride1), in.plane2,
                                       int(in.stride2), heldFourByte_->plane0, int(in.width * 4), int(in.width),
                                       int(in.height));
                }
                fourBytePending_ = false;
            }
            fourByteSource = heldFourByte_;
        }
    }

    for (const Request& request : requests_) {
        const ImageScaleFormat& r = request.format;
        if (request.active && !exceedsFrameSide(r) && !findPrepared(r.key)) {
            if (ImageRecord* image = prepare(r, fourByteSource, yuvSource)) {
                prepared_.emplace_back(r.key, image);
            }
        }
    }
}

ImageRecord* ImagePrefixProcessor::prepare(const ImageScaleFormat& r, ImageRecord* fourByteSource,
                                           ImageRecord* yuvSource) {
    const bool yuv = isYuvFormat(int32_t(r.format));
    // The result keeps the source's real size, which can differ from the size in the key: at scale
    // 1.005 a width of 1280 is keyed as 1274 but returned as 1280. The source's own format is kept
    // too.
    if (std::fabs(r.actualScale - 1.0f) <= 0.01f) {
        return yuv ? yuvSource : fourByteSource;  // no copy within 1 % of the full size
    }
    if (!fourByteSource) {
        return nullptr;
    }
    const uint32_t tag = fourByteSource->poolTag;
    ImageRecord* scaled = acquireImage(r.scaledWidth, r.scaledHeight, fourByteSource->format, tag);
    if (!scaled) {
        return nullptr;
    }
    scaleFourByte(*fourByteSource, *scaled);
    if (!yuv) {
        return scaled;
    }
    ImageRecord* nv12 = acquireNv12Image(r.scaledWidth, r.scaledHeight, tag);
    if (nv12) {
        toNv12(*scaled, *nv12);
    }
    // The four-byte image was only a step towards NV12; it goes back to the pool even when the
    // NV12 record could not be had.
    releaseImage(scaled);
    return nv12;
}

// The input record must never be parked: the pool would later free the caller's pixels and a
// record that input_ owns.
bool ImagePrefixProcessor::isOwnRecord(const ImageRecord* record) const {
    return record == heldFourByte_ || record == heldNv12_ || record == input_.get();
}

void ImagePrefixProcessor::releasePrepared() {
    for (auto& entry : prepared_) {
        if (!isOwnRecord(entry.second)) {
            releaseImage(entry.second);
        }
    }
    prepared_.clear();
}

void ImagePrefixProcessor::reset() {
    for (Request& request : requests_) {
        request.active = false;
    }
    releasePrepared();
    nv12Pending_ = true;
    fourBytePending_ = true;
}

ImageRecord* ImagePrefixProcessor::findPrepared(const std::string& key) const {
    const auto it = std::find_if(prepared_.begin(), prepared_.end(), [&key](const auto& p) { return p.first == key; });
    return it == prepared_.end() ? nullptr : it->second;
}

ImageRecord* ImagePrefixProcessor::getImage(int32_t type) const {
    const auto request = std::find_if(requests_.begin(), requests_.end(),
                                      [type](const Request& r) { return r.active && r.type == type; });
    return request != requests_.end() && !request->format.key.empty() ? findPrepared(request->format.key) : nullptr;
}

}  // namespace nuimg
