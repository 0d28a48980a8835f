// Inflation of the zlib streams inside ".rzq" containers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nuvik/base/src/encrypt/ResourceLimits.h"

// The inflated bytes of the zlib stream in input[0, length) (from malloc, the
// caller frees them with free) and their count in *outLength; null when the
// stream is broken or truncated, or inflates past limit bytes. The output
// starts at 8 times the input and grows by twice the input.
uint8_t* inflateBuffer(const uint8_t* input, size_t length, size_t* outLength, size_t limit = kMaxResourceBytes);
