// The process-wide processing switch: on when the library loads, off for good
// once a creation finds a processor without AVX2. While it is off every frame
// is copied from input to output unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumora_engine.h"

namespace lumora {

bool beautyEnabled();
void disableBeauty();

// The copy of a run while processing is off: the input bytes as they stand,
// never more than the output holds in its own format; nothing when out == in.
void copyPassThrough(void* out, const void* in, const ImageInfo& info);

}  // namespace lumora
