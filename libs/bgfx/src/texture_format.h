// The texture formats the layer stores: R8, BGRA8 and RGBA8.
#pragma once

#include <bgfx/bgfx.h>

namespace bgfx {

// 0 for a format the layer cannot store.
uint8_t bitsPerPixel(TextureFormat::Enum format);
inline bool isStorableFormat(TextureFormat::Enum format)
{
    return bitsPerPixel(format) != 0;
}
// Mip levels of a full chain down to 1x1.
uint8_t fullMipCount(uint16_t width, uint16_t height);

} // namespace bgfx
