/*
 * Holds the process-wide flag, which starts on and has no way back once cleared, and the plain
 * copy used instead of processing.
 */
#include "lumora/sdk/src/ProcessingSwitch.h"

#include <algorithm>
#include <cstring>

namespace lumora {

namespace {
uint8_t gBeautyEnabled = 1;
}  // namespace

bool beautyEnabled() { return gBeautyEnabled != 0; }

void disableBeauty() { gBeautyEnabled = 0; }

void copyPassThrough(void* out, const void* in, const ImageInfo& info) {
    if (out == in) {
        return;
    }
    const size_t inBytes = lumora_frame_byte_count(info.in_format, info.in_width, info.in_height);
    const size_t outBytes = lumora_frame_byte_count(info.out_format, info.out_width, info.out_height);
    // The smaller size wins, so a size of 0 on either side copies nothing.
    const size_t bytes = std::min(inBytes, outBytes);
    if (bytes > 0) {
        std::memcpy(out, in, bytes);
    }
}

}  // namespace lumora
