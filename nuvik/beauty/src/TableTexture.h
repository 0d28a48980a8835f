// The colour table of a beauty pass: the table image loaded (a resource name,
// or an absolute path) and bound on "s_texColor1", stage 1, or the shared 1x1
// default texture bound there in its place when it does not load or is not
// 512x512 (8 x 8 tiles of 64 x 64; the host's log hears of the wrong size).
#pragma once

#include <bgfx/bgfx.h>

#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"

namespace nuvik {

// The side of every colour table, in pixels: 8 x 8 tiles of 64 x 64, the
// layout the table shaders read.
constexpr uint16_t kTableSide = 512;

// The loaded table, owned by the caller; the invalid handle when it failed.
bgfx::TextureHandle bindTableTexture(fusion::SimpleRenderer& pass, const char* name);

}  // namespace nuvik
