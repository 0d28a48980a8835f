// Image decoding of the bimg subset.
#pragma once

#include <bimg/bimg.h>
#include <bx/error.h>

namespace bimg {

// Decodes PNG, JPEG and the other formats stb_image reads into RGBA8 (the only
// target format; Count also means RGBA8), top row first, 1 layer, 1 mip.
// The container and its pixels are one block from allocator. Null on failure
// (err then tells why, when given).
ImageContainer* imageParse(bx::AllocatorI* allocator, const void* data, uint32_t size,
                           TextureFormat::Enum dstFormat = TextureFormat::Count, bx::Error* err = nullptr);

} // namespace bimg
