// Image encoding of the bimg subset.
#pragma once

#include <bimg/bimg.h>
#include <bx/error.h>
#include <bx/readerwriter.h>

namespace bimg {

// Writes a PNG of an RGBA8 or BGRA8 image (srcPitch bytes per row, top row
// first; yflip writes bottom row first). Returns the bytes written, 0 on failure.
int32_t imageWritePng(bx::WriterI* writer, uint32_t width, uint32_t height, uint32_t srcPitch, const void* src,
                      TextureFormat::Enum format, bool yflip, bx::Error* err = nullptr);

} // namespace bimg
