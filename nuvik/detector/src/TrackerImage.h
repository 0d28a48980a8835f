// TrackerImage: the three-byte (B,G,R) copy of the detection image that the
// detector hands to the face adapter, as a face-tracking library would take it.
#pragma once

#include <cstdint>

namespace detector {

struct TrackerImage {
    uint32_t format = 0;  // always 0: three bytes B,G,R
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t* pixels = nullptr;  // width * height * 3 bytes, rows packed
};

}  // namespace detector
