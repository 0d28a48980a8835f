/*
 * Describes pixels that belong to someone else: the wrap functions fill a record's planes, strides
 * and sizes without copying or allocating. The two Buffer variants derive plane addresses from one
 * packed buffer and pass them to the plane variants. The width and height arguments are used for
 * computing only; the record's own width and height are left as they were. A wrapped record must
 * not be released to the image pool, whose purge frees plane0.
 */
#include "nuvik/base/src/image/ImageRecord.h"

#include <cstddef>

namespace nuimg {

namespace {

// Packed byte count of a 4:2:0 image, computed in 64 bits and truncated to the
// record's 32-bit field like every other size of the record.
uint32_t yuv420Size(uint32_t width, uint32_t height) {
    // Multiplying before halving keeps the half: 1280 x 720 gives 1382400.
    return static_cast<uint32_t>(uint64_t(width) * height * 3 / 2);
}

}  // namespace

// Every format other than the two four-byte ones yields 3, the YUV formats included, so ask
// isYuvFormat first.
uint32_t bytesPerPixel(uint32_t format) {
    return (format == IMAGE_FORMAT_RGBA || format == IMAGE_FORMAT_BGRA) ? 4 : 3;
}

bool isYuvFormat(int32_t format) {
    return format == IMAGE_FORMAT_NV12 || format == IMAGE_FORMAT_I420;
}

// A zero stride or size means tightly packed rows. The default size ignores a given stride, so
// padded rows need an explicit size.
void wrapRgbaImage(ImageRecord* record, uint8_t* pixels, uint32_t width, uint32_t height,
                   uint32_t format, uint32_t stride, uint32_t size) {
    record->plane0 = pixels;
    record->format = format;
    record->stride0 = stride != 0 ? stride : width * 4;
    record->byteSize = record->plane0Size = size != 0 ? size : width * height * 4;
    record->poolTag = 0;
}

void wrapNv12Image(ImageRecord* record, uint8_t* y, uint32_t yStride, uint8_t* uv, uint32_t uvStride,
                   uint32_t width, uint32_t height, uint32_t size) {
    record->format = IMAGE_FORMAT_NV12;
    record->plane0 = y;
    record->plane1 = uv;
    record->stride0 = yStride;
    record->stride1 = uvStride;
    record->byteSize = record->plane0Size = size != 0 ? size : yuv420Size(width, height);
    record->poolTag = 0;
}

void wrapNv12Buffer(ImageRecord* record, uint8_t* buffer, uint32_t width, uint32_t height) {
    const size_t ySize = size_t(width) * height;
    // The engine computes the layout of a host buffer from a null base: keep
    // that arithmetic defined by working on addresses as integers.
    uint8_t* uv = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(buffer) + ySize);
    wrapNv12Image(record, buffer, width, uv, width, width, height, yuv420Size(width, height));
    // Has to follow the call above, which sets plane0Size to the whole image. For 1280 x 720 it
    // drops from 1382400 to 921600, while byteSize keeps the total.
    record->plane0Size = static_cast<uint32_t>(ySize);
}

void wrapI420Image(ImageRecord* record, uint8_t* y, uint32_t yStride, uint8_t* u, uint32_t uStride,
                   uint8_t* v, uint32_t vStride, uint32_t width, uint32_t height, uint32_t size) {
    record->format = IMAGE_FORMAT_I420;
    record->plane0 = y;
    record->plane1 = u;
    record->plane2 = v;
    record->stride0 = yStride;
    record->stride1 = uStride;
    record->stride2 = vStride;
    record->byteSize = record->plane0Size = size != 0 ? size : yuv420Size(width, height);
    record->poolTag = 0;
}

void wrapI420Buffer(ImageRecord* record, uint8_t* buffer, uint32_t width, uint32_t height) {
    const uintptr_t base = reinterpret_cast<uintptr_t>(buffer);
    const size_t ySize = size_t(width) * height;
    // For 1280 x 720, U starts at byte 921600 and V a quarter of that later, at 1152000, both with
    // rows of 640 bytes.
    wrapI420Image(record, buffer, width, reinterpret_cast<uint8_t*>(base + ySize), width / 2,
                  reinterpret_cast<uint8_t*>(base + ySize + ySize / 4), width / 2, width, height,
                  yuv420Size(width, height));
    record->plane0Size = static_cast<uint32_t>(ySize);
}

}  // namespace nuimg
