// Conversions between the host's pixel formats and the engine's four-byte
// B,G,R,A working image. Buffers are packed (no row padding); NV12 has its
// interleaved U,V plane right after the Y plane. An unknown format code
// converts nothing and answers false.
#pragma once

#include <cstdint>
#include <vector>

#include "nuvik/base/src/image/ImageRecord.h"

namespace lumora {

// Host buffer `in` of `format` into `image` (B,G,R,A, image->width x image->height).
bool convertToWorkingImage(const void* in, uint32_t format, const nuimg::ImageRecord& nv12Layout,
                           nuimg::ImageRecord& image);
// `image` into host buffer `out` of `format` at width x height. NV12 output
// passes through two half-size chroma planes in `chromaScratch`, which the
// caller keeps across frames so that steady frames allocate nothing.
bool convertFromWorkingImage(const nuimg::ImageRecord& image, uint32_t format,
                             const nuimg::ImageRecord& nv12Layout, uint32_t width, uint32_t height,
                             std::vector<uint8_t>& chromaScratch, void* out);

}  // namespace lumora
