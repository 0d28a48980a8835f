// MaskCoverage: where a mask image has a say. Every cosmetic pass is black on
// the parts of its mask that it leaves alone (its shader discards there), so
// a triangle whose template footprint reads only black texels draws nothing
// and need not be drawn. Built once per load from the decoded pixels. One
// call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <vector>

namespace nuvik {

// A convex polygon of up to 3 + 6 corners: a triangle clipped by six lines.
struct ConvexPolygon {
    double x[9], y[9];
    int count = 0;

    void push(double px, double py) {
        x[count] = px;
        y[count] = py;
        ++count;
    }
    // The part where sign times the coordinate along axis (0 x, 1 y) is at
    // least bound.
    ConvexPolygon clipped(int axis, double sign, double bound) const;
    // The part inside the rectangle [x0, x1] x [y0, y1].
    ConvexPolygon inside(double x0, double y0, double x1, double y1) const;
};

class MaskCoverage {
public:
    // Darkest level of a channel that counts as lit: below the level up to
    // which the shaders take a mask as black (0.02, a JPEG's stray levels),
    // with room to spare.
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
    // The rectangle of template coordinates outside which every filtered
    // read is black: the lit texels, one texel wider on every side (the
    // whole image along an axis where they reach its edge, which a
    // repeating sampler wraps). (0, 0, 1, 1) when empty.
    void litBounds(float bounds[4]) const;

private:
    // Lit texels in columns [x0, x1) and rows [y0, y1), inside the image.
    uint32_t litIn(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;

    uint32_t width_ = 0;
    uint32_t height_ = 0;
    // Lit texels' columns [litX0, litX1] and rows [litY0, litY1]; none while litX1 is negative.
    int64_t litX0_ = INT64_MAX, litY0_ = INT64_MAX, litX1_ = -1, litY1_ = -1;
    // Summed-area table, (width + 1) x (height + 1).
    std::vector<uint32_t> sums_;
};

}  // namespace nuvik
