// TextureOptions: the description of a frame buffer's texture. Together with
// the size and the kind it forms the frame-buffer pool's key.
#pragma once

#include <cstdint>

#include <bgfx/bgfx.h>

namespace fusion {

struct TextureOptions {
    // A bgfx::TextureFormat value: BGRA8 for intermediate targets, RGBA8 for
    // read-back targets, R8 for single planes.
    uint32_t format = bgfx::TextureFormat::BGRA8;
    // bgfx texture and sampler flags; intermediate targets clamp U and V (10).
    uint64_t flags = 0;
    uint16_t layers = 1;
    // 2 or more: the texture has a mip chain.
    uint8_t mips = 1;
};

}  // namespace fusion
