// ImageRecord: the plain descriptor of every processor-side image (the engine's
// working copy of a host frame, images prepared for recognition, views of host
// buffers). Records that own pixels come from the image pool; wrapped records
// describe memory that somebody else owns and are never released to the pool.
#pragma once

#include <cstdint>

namespace nuimg {

// Pixel format codes of an ImageRecord.
enum ImageRecordFormat : uint32_t {
    IMAGE_FORMAT_RGBA = 2,  // four bytes R,G,B,A (the rendering library's RGBA8)
    IMAGE_FORMAT_BGRA = 3,  // four bytes B,G,R,A (BGRA8; the engine's working order)
    IMAGE_FORMAT_NV12 = 4,  // Y plane, then interleaved U,V at half resolution
    IMAGE_FORMAT_I420 = 5,  // Y, U and V planes, chroma at half resolution
};

struct ImageRecord {
    uint32_t width;
    uint32_t height;
    uint32_t byteSize;  // 0 on records made by acquireImage
    uint32_t poolTag;   // part of the pool key; derived images carry their source's tag
    uint8_t* plane0;    // four-byte pixels, or the Y plane
    uint8_t* plane1;    // NV12: interleaved U,V; I420: U
    uint8_t* plane2;    // I420: V
    uint32_t stride0;
    uint32_t stride1;
    uint32_t stride2;
    uint32_t plane0Size;  // bytes of the first plane's region
    uint32_t format;      // ImageRecordFormat
};

// 4 for the four-byte formats (2, 3), 3 for every other code.
uint32_t bytesPerPixel(uint32_t format);
// True for NV12 and I420.
bool isYuvFormat(int32_t format);

// Wrap operations: fill a record in place around memory the caller owns.
// They allocate nothing, set poolTag to 0 and keep the fields they do not name
// (width and height included: the caller sets those when it needs them).
// A stride or size of 0 means "packed": computed from the width and height.
void wrapRgbaImage(ImageRecord* record, uint8_t* pixels, uint32_t width, uint32_t height,
                   uint32_t format, uint32_t stride, uint32_t size);
void wrapNv12Buffer(ImageRecord* record, uint8_t* buffer, uint32_t width, uint32_t height);
void wrapNv12Image(ImageRecord* record, uint8_t* y, uint32_t yStride, uint8_t* uv, uint32_t uvStride,
                   uint32_t width, uint32_t height, uint32_t size);
void wrapI420Buffer(ImageRecord* record, uint8_t* buffer, uint32_t width, uint32_t height);
void wrapI420Image(ImageRecord* record, uint8_t* y, uint32_t yStride, uint8_t* u, uint32_t uStride,
                   uint8_t* v, uint32_t vStride, uint32_t width, uint32_t height, uint32_t size);

}  // namespace nuimg
