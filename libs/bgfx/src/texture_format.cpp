// Bits per pixel of the storable formats, mip counts, calcTextureSize.
#include "texture_format.h"

namespace bgfx {

// Works out how much memory a texture takes: calcTextureSize gets its level count from
// fullMipCount and its pixel size from bitsPerPixel, then adds up the levels. A format that cannot
// be stored has 0 bits, so its size comes out as 0.
uint8_t bitsPerPixel(TextureFormat::Enum format)
{
    switch (format) {
    case TextureFormat::R8:
        return 8;
    case TextureFormat::RG16F:
    case TextureFormat::BGRA8:
    case TextureFormat::RGBA8:
        return 32;
    default:
        return 0;
    }
}

uint8_t fullMipCount(uint16_t width, uint16_t height)
{
    uint16_t largest = width > height ? width : height;
    uint8_t count = 1;
    // A largest side of 300 halves eight times (150, 75, 37, 18, 9, 4, 2, 1), giving 9 levels.
    while (largest > 1) {
        largest >>= 1;
        ++count;
    }
    return count;
}

void calcTextureSize(TextureInfo& info, uint16_t width, uint16_t height, uint16_t depth, bool cubeMap, bool hasMips,
                     uint16_t numLayers, TextureFormat::Enum format)
{
    const uint16_t depthCount = depth > 1 ? depth : 1;
    const uint16_t layers = numLayers > 1 ? numLayers : 1;
    const uint8_t numMips = hasMips ? fullMipCount(width, height) : 1;
    const uint32_t bpp = bitsPerPixel(format);
    uint64_t bytes = 0;
    for (uint8_t mip = 0; mip < numMips; ++mip) {
        const uint64_t w = width >> mip > 0 ? width >> mip : 1;
        const uint64_t h = height >> mip > 0 ? height >> mip : 1;
        const uint64_t d = depthCount >> mip > 0 ? depthCount >> mip : 1;
        // RGBA8 at 4x2 with mips adds 32, 8 and 4 bytes, 44 in all.
        bytes += w * h * d * bpp / 8;
    }
    bytes *= layers * (cubeMap ? 6u : 1u);
    info.format = format;
    // Caps the size at the 32-bit maximum instead of letting it wrap to a small value.
    info.storageSize = bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
    info.width = width;
    info.height = height;
    info.depth = depth;
    info.numLayers = numLayers;
    info.numMips = numMips;
    info.bitsPerPixel = static_cast<uint8_t>(bpp);
    info.cubeMap = cubeMap;
}

} // namespace bgfx
