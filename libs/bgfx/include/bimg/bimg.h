// Image subset of bimg: the texture format numbering shared with bgfx and the
// decoded image container.
#pragma once

#include <cstdint>

namespace bx {
class AllocatorI;
}

namespace bimg {

// Published numbering; the layer stores and samples R8, BGRA8, RGBA8 and RG16F
// only.
struct TextureFormat {
    enum Enum {
        BC1, BC2, BC3, BC4, BC5, BC6H, BC7,
        ETC1, ETC2, ETC2A, ETC2A1,
        PTC12, PTC14, PTC12A, PTC14A, PTC22, PTC24,
        ATC, ATCE, ATCI,
        ASTC4x4, ASTC5x5, ASTC6x6, ASTC8x5, ASTC8x6, ASTC10x5,
        Unknown, // 26: end of the compressed formats
        R1, A8, R8, R8I, R8U, R8S,
        R16, R16I, R16U, R16F, R16S,
        R32I, R32U, R32F,
        RG8, RG8I, RG8U, RG8S,
        RG16, RG16I, RG16U, RG16F, RG16S,
        RG32I, RG32U, RG32F,
        RGB8, RGB8I, RGB8U, RGB8S, RGB9E5F,
        BGRA8, RGBA8, RGBA8I, RGBA8U, RGBA8S,
        RGBA16, RGBA16I, RGBA16U, RGBA16F, RGBA16S,
        RGBA32I, RGBA32U, RGBA32F,
        R5G6B5, RGBA4, RGB5A1, RGB10A2, RG11B10F,
        UnknownDepth,
        D16, D24, D24S8, D32, D16F, D24F, D32F, D0S8,
        Count
    };
};
static_assert(TextureFormat::R8 == 29 && TextureFormat::BGRA8 == 58 && TextureFormat::RGBA8 == 59 &&
                  TextureFormat::Count == 85,
              "published texture format numbering");

// A decoded image in one block from m_allocator: pixels top row first, tightly
// packed, m_size bytes at m_data.
struct ImageContainer {
    bx::AllocatorI* m_allocator;
    void* m_data;
    TextureFormat::Enum m_format;
    uint32_t m_size;
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_depth;
    uint16_t m_numLayers;
    uint8_t m_numMips;
    bool m_hasAlpha;
    bool m_cubeMap;
};

// Frees a container from imageParse (null is ignored).
void imageFree(ImageContainer* imageContainer);

} // namespace bimg
