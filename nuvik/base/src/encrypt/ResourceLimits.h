// The largest resource the engine reads or produces: whole files, deciphered
// and inflated containers. Nothing it ships comes near it, and the rendering
// layer's memory blocks count bytes in 32 bits.
#pragma once

#include <cstddef>

constexpr size_t kMaxResourceBytes = size_t(256) << 20;
