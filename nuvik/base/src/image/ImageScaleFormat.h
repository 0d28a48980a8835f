// ImageScaleFormat: one recognition task's request for a prepared image: how
// far to shrink the frame, the smallest allowed shorter side, and the pixel
// kind (YUV or four-byte). Sizes and key are computed at its first preparation.
#pragma once

#include <cstdint>
#include <string>

namespace nuimg {

struct ImageScaleFormat {
    uint32_t minSide = 0;       // smallest length of the prepared image's shorter side
    uint32_t scaledWidth = 0;   // prepared size; 0 until computed
    uint32_t scaledHeight = 0;
    float scale = 0.0f;         // requested factor, input length / prepared length
    float actualScale = 0.0f;   // factor used after the minSide limit
    std::string key;            // "<w>x<h>-<format>"; empty until computed
    uint32_t format = 0;        // ImageRecordFormat; only YUV versus four-byte matters
};

}  // namespace nuimg
