// TextureRef: a texture handle with its size, as handed to texture
// parameters. The size travels along for the passes' use; a texture a pass
// binds itself may carry (0, 0).
#pragma once

#include <cstdint>

#include <bgfx/bgfx.h>

namespace fusion {

struct TextureRef {
    TextureRef(bgfx::TextureHandle textureHandle, uint32_t textureWidth, uint32_t textureHeight)
        : handle(textureHandle), width(textureWidth), height(textureHeight) {}

    bgfx::TextureHandle handle;
    uint32_t width;
    uint32_t height;
};

}  // namespace fusion
