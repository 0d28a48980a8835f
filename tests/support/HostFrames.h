// Host frames for the tests: a frame of known colours in every host format,
// and the largest per-byte difference between two frames.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/Bt601.h"

namespace lumora_test {

// A w x h frame of 2x2 blocks of distinct colours, saturated ones and greys
// included (w and h even).
std::vector<Rgb> blockImage(int w, int h);
// The colours as a packed frame of a host format code; alpha for the four-byte formats.
std::vector<uint8_t> encodeFrame(const std::vector<Rgb>& pixels, uint32_t format, uint8_t alpha, int w, int h);
// What the engine sees of a frame: NV12 through the reference decoding.
std::vector<Rgb> seenColours(const std::vector<uint8_t>& frame, const std::vector<Rgb>& truth, uint32_t format,
                             int w, int h);
bool isFourByteFormat(uint32_t format);
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
const char* formatName(uint32_t format);

}  // namespace lumora_test
