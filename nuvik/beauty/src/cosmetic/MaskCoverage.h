// MaskCoverage: where a mask image has a say. Every cosmetic pass is black on
// the parts of its mask that it leaves alone (its shader discards there), so
// a triangle whose template footprint reads only black texels draws nothing
// and need not be drawn. Built once per load from the decoded pixels. One
// call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <vector>

namespace nuvik {

class MaskCoverage {
public:
    // Darkest level of a channel that counts as lit: below the masks' stray
    // JPEG levels that the shaders take as black, with room to spare.
    static constexpr uint8_t kLit = 4;

    MaskCoverage() = default;
    // rgba: tightly packed RGBA8 rows; a texel is lit when its red, green or
    // blue reaches kLit (alpha has no say).
    MaskCoverage(const uint8_t* rgba, uint32_t width, uint32_t height);

    bool empty() const { return width_ == 0 || height_ == 0; }
    // Whether filtered reads anywhere on the triangle of template
    // coordinates (0..1 across the image) can see a lit texel: the texels
    // within one texel of its part inside the image (beyond it the passes
    // read black), wrapped around the image's edges as a repeating sampler
    // reads them.
    bool anyLit(const float triangle[3][2]) const;

private:
    // Lit texels in columns [x0, x1) and rows [y0, y1), inside the image.
    uint32_t litIn(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;

    uint32_t width_ = 0;
    uint32_t height_ = 0;
    // Summed-area table, (width + 1) x (height + 1).
    std::vector<uint32_t> sums_;
};

}  // namespace nuvik
