// ImagePrefixProcessor: the recognizer's per-frame store of prepared images.
// Each recognition task registers one request (a type with its scale, minimum
// side and format); every request is prepared once per frame on the processor
// (scaled with filter mode none, converted with libyuv), and requests that come
// to the same size and format share one image. Prepared images stay valid until
// the next setImage or reset. A type's request is kept from frame to frame and
// only re-armed, so steady frames allocate nothing. One call at a time (see
// EntryGuard.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "nuvik/base/src/image/ImageRecord.h"
#include "nuvik/base/src/image/ImageScaleFormat.h"

namespace nuimg {

// Recognition task types.
enum RecognitionType : int32_t {
    RECOGNITION_FACE = 0,     // four-byte, shorter side at least 180
    RECOGNITION_SEGMENT = 1,  // YUV, shorter side at least 360
};

class ImagePrefixProcessor {
public:
    ImagePrefixProcessor() = default;
    ImagePrefixProcessor(const ImagePrefixProcessor&) = delete;
    ImagePrefixProcessor& operator=(const ImagePrefixProcessor&) = delete;
    ~ImagePrefixProcessor();

    // Resets, then borrows the frame: pixels stay the caller's until the next
    // setImage. Four-byte rows, width * 4 bytes apart.
    void setImage(uint8_t* pixels, uint32_t width, uint32_t height, uint32_t format);
    // The same from a whole record (planes, strides, format and pool tag).
    void setImage(const ImageRecord& image);
    // Registers the request of a type (a second one for the same type in a
    // frame is dropped); minSide 0 and scale 0 take the type's defaults.
    void addScaleFormat(int32_t type, uint32_t format, bool processNow, float scale, uint32_t minSide);
    // Prepares every registered request not yet prepared.
    void process();
    // The prepared image of a type this frame, or null.
    ImageRecord* getImage(int32_t type) const;
    void setDefaultScale(float scale) { defaultScale_ = scale; }
    float defaultScale() const { return defaultScale_; }
    // Drops the requests and returns this frame's prepared images to the pool.
    void reset();

    // The prepared size for an input of width x height: shrunk by scale, but
    // with the shorter side kept at minSide or more; odd results made even.
    static void calcScaledSize(float scale, int32_t width, int32_t height, int32_t minSide, uint32_t* outWidth,
                               uint32_t* outHeight, float* outScale);

private:
    // A type's request: made on its first registration and kept; active
    // while registered this frame.
    struct Request {
        int32_t type = 0;
        bool active = false;
        ImageScaleFormat format;
    };

    ImageRecord* findPrepared(const std::string& key) const;
    void releasePrepared();
    bool isOwnRecord(const ImageRecord* record) const;
    // Makes (or remakes on a size change) a held copy of the input size.
    ImageRecord* holdCopy(ImageRecord*& held, bool nv12);
    ImageRecord* prepare(const ImageScaleFormat& request, ImageRecord* fourByteSource, ImageRecord* yuvSource);

    std::vector<Request> requests_;                           // in order of type
    std::vector<std::pair<std::string, ImageRecord*>> prepared_;  // by request key
    bool nv12Pending_ = true;
    bool fourBytePending_ = true;
    ImageRecord* heldFourByte_ = nullptr;  // pooled, kept across frames
    ImageRecord* heldNv12_ = nullptr;      // pooled, kept across frames
    std::unique_ptr<ImageRecord> input_;   // describes the borrowed frame
    float defaultScale_ = 4.0f;
};

}  // namespace nuimg
