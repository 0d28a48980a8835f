// The texture formats the layer stores: R8, BGRA8, RGBA8 and RG16F (two
// half floats, for data such as displacement maps that must filter in more
// than 8 bits and hold negative values).
#pragma once

#include <bgfx/bgfx.h>

namespace bgfx {

// 0 for a format the layer cannot store.
uint8_t bitsPerPixel(TextureFormat::Enum format);
inline bool isStorableFormat(TextureFormat::Enum format)
{
    return bitsPerPixel(format) != 0;
}
// The storable formats a back buffer may take: the 8-bit colour ones.
inline bool isBackBufferFormat(TextureFormat::Enum format)
{
    return isStorableFormat(format) && format != TextureFormat::RG16F;
}
// Mip levels of a full chain down to 1x1.
uint8_t fullMipCount(uint16_t width, uint16_t height);

} // namespace bgfx
