/*
 * Maps each format code to one libyuv conversion or a plain copy, once per direction. libyuv names
 * formats from the high byte of a little-endian word, so its ARGB is B,G,R,A in memory and its
 * ABGR is R,G,B,A. Strides of NV12 come from the layout record, those of the other host formats
 * from the width. A non-zero libyuv result becomes false.
 */
#include "lumora/sdk/src/FrameConversion.h"

#include <cstring>

#include <libyuv.h>

#include "lumora_engine.h"

namespace lumora {

namespace {

// The NV12 layout is computed on a null base, so its plane pointers are offsets.
size_t uvOffset(const nuimg::ImageRecord& layout) {
    // Only the difference of the two addresses counts; a packed 640 x 480 image gives 640 * 480 =
    // 307200.
    return reinterpret_cast<uintptr_t>(layout.plane1) - reinterpret_cast<uintptr_t>(layout.plane0);
}

}  // namespace

bool convertToWorkingImage(const void* in, uint32_t format, const nuimg::ImageRecord& nv12Layout,
                           nuimg::ImageRecord& image) {
    const auto* src = static_cast<const uint8_t*>(in);
    const int w = static_cast<int>(image.width);
    const int h = static_cast<int>(image.height);
    const int dstStride = static_cast<int>(image.stride0);
    switch (format) {
    case LUMORA_FORMAT_NV12:
        return libyuv::NV12ToARGB(src, static_cast<int>(nv12Layout.stride0), src + uvOffset(nv12Layout),
                                  static_cast<int>(nv12Layout.stride1), image.plane0, dstStride, w, h) == 0;
    case LUMORA_FORMAT_BGR:
    case LUMORA_FORMAT_BGR_ALT:
        // RGB24 is B,G,R in memory, so the channel order stays and an opaque alpha is added.
        return libyuv::RGB24ToARGB(src, w * 3, image.plane0, dstStride, w, h) == 0;
    case LUMORA_FORMAT_RGBA:
        return libyuv::ABGRToARGB(src, w * 4, image.plane0, dstStride, w, h) == 0;
    case LUMORA_FORMAT_BGRA:
        // A single copy works only while the working image has no row padding, that is stride0
        // equals w * 4. The size_t cast keeps the product from being computed in int.
        std::memcpy(image.plane0, src, size_t(w) * h * 4);
        return true;
    default:
        return false;
    }
}

bool convertFromWorkingImage(const nuimg::ImageRecord& image, uint32_t format,
                             const nuimg::ImageRecord& nv12Layout, uint32_t width, uint32_t height,
                             std::vector<uint8_t>& chromaScratch, void* out) {
    auto* dst = static_cast<uint8_t*>(out);
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    const int srcStride = static_cast<int>(image.stride0);
    switch (format) {
    case LUMORA_FORMAT_NV12: {
        // The same BT.601 conversion as a direct ARGB-to-NV12 call, which would
        // allocate a row buffer on every frame; the U and V planes are then
        // interleaved into the host's buffer.
        const int cw = w / 2, ch = h / 2;
        // At 640 x 480 each chroma plane is 320 x 240, so the scratch takes 153600 bytes and V
        // starts at 76800. Resizing to the same size on the next frame keeps the storage.
        chromaScratch.resize(size_t(cw) * ch * 2);
        uint8_t* u = chromaScratch.data();
        uint8_t* v = u + size_t(cw) * ch;
        // Y goes straight into the host's buffer; only U and V take the way through the scratch.
        if (libyuv::ARGBToI420(image.plane0, srcStride, dst, static_cast<int>(nv12Layout.stride0), u, cw, v, cw,
                               w, h) != 0)
            return false;
        libyuv::MergeUVPlane(u, cw, v, cw, dst + uvOffset(nv12Layout), static_cast<int>(nv12Layout.stride1), cw,
                             ch);
        return true;
    }
    case LUMORA_FORMAT_BGR:
    case LUMORA_FORMAT_BGR_ALT:
        return libyuv::ARGBToRGB24(image.plane0, srcStride, dst, w * 3, w, h) == 0;
    case LUMORA_FORMAT_RGBA:
        return libyuv::ARGBToABGR(image.plane0, srcStride, dst, w * 4, w, h) == 0;
    case LUMORA_FORMAT_BGRA:
        // As on the way in, this copy relies on working rows of exactly w * 4 bytes.
        std::memcpy(dst, image.plane0, size_t(h) * w * 4);
        return true;
    default:
        return false;
    }
}

}  // namespace lumora
