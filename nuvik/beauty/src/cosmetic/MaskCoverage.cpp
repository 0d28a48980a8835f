/*
 * Answers whether a triangle of a mask image can read a lit texel, and where the lit texels lie.
 * The constructor reduces the pixels to a summed-area table and a bounding rectangle, and the
 * queries work from these alone. A triangle is clipped to the image, cut into one band per texel
 * row, and each band's column span is looked up in the table. Doubtful cases are answered as lit,
 * since drawing too much costs only time.
 */
#include "nuvik/beauty/src/cosmetic/MaskCoverage.h"

#include <algorithm>
#include <cmath>

namespace nuvik {

namespace {

// The pieces of [from, to) texels folded into [0, size), as a repeating
// sampler reads them; a span of size or more covers everything.
template <typename Visit>
void wrapped(int64_t from, int64_t to, int64_t size, Visit visit) {
    // Without this case a long span would visit some texels twice.
    if (to - from >= size) {
        visit(0, size);
        return;
    }
    // The second remainder brings negative starts into range. For size 8, texels [-1, 2) start at
    // 7 and end at 10, so [7, 8) and [0, 2) are visited.
    const int64_t start = ((from % size) + size) % size;
    const int64_t end = start + (to - from);
    if (end <= size) {
        visit(start, end);
    } else {
        visit(start, size);
        visit(0, end - size);
    }
}

}  // namespace

// The table has an extra row and column of zeros in front, so lookups at the image's edge need no
// special case.
MaskCoverage::MaskCoverage(const uint8_t* rgba, uint32_t width, uint32_t height)
    : width_(width), height_(height), sums_(size_t(width + 1) * (height + 1), 0) {
    const size_t stride = width + 1;
    for (uint32_t y = 0; y < height; ++y) {
        uint32_t row = 0;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* texel = rgba + (size_t(y) * width + x) * 4;
            const bool lit = std::max({texel[0], texel[1], texel[2]}) >= kLit;
            row += lit ? 1 : 0;
            if (lit) {
                litX0_ = std::min<int64_t>(litX0_, x);
                litY0_ = std::min<int64_t>(litY0_, y);
                litX1_ = std::max<int64_t>(litX1_, x);
                litY1_ = std::max<int64_t>(litY1_, y);
            }
            // Each entry is the count of lit texels above and to the left: the entry one row up
            // plus this row's running count.
            sums_[(y + 1) * stride + x + 1] = sums_[y * stride + x + 1] + row;
        }
    }
}

uint32_t MaskCoverage::litIn(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    const size_t stride = width_ + 1;
    // The corner taken off twice is added back. An intermediate value may wrap below zero, but
    // unsigned arithmetic brings the final sum out right.
    return sums_[size_t(y1) * stride + x1] - sums_[size_t(y0) * stride + x1] - sums_[size_t(y1) * stride + x0] +
           sums_[size_t(y0) * stride + x0];
}

void MaskCoverage::litBounds(float bounds[4]) const {
    bounds[0] = bounds[1] = 0.0f;
    bounds[2] = bounds[3] = 1.0f;
    if (empty()) {
        return;
    }
    if (litX1_ < 0) {
        // Nothing lit: nothing can be read but black.
        bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0.5f;
        return;
    }
    // Texel i's centre is at (i + 0.5) / size; reads within a texel of it
    // see it (a tenth of a texel more absorbs rounding).
    const auto axis = [](int64_t first, int64_t last, uint32_t size, float& low, float& high) {
        // Lit texels 2 to 4 of 10 give 0.14 to 0.56. If the first or last texel is lit, the axis
        // keeps the full 0 to 1.
        if (first > 0 && last + 1 < int64_t(size)) {
            low = float((double(first) - 0.6) / size);
            high = float((double(last) + 1.6) / size);
        }
    };
    axis(litX0_, litX1_, width_, bounds[0], bounds[2]);
    axis(litY0_, litY1_, height_, bounds[1], bounds[3]);
}

bool MaskCoverage::anyLit(const float triangle[3][2]) const {
    if (empty()) {
        return true;
    }
    // The triangle in texel units, clipped to the image.
    ConvexPolygon inside;
    for (int k = 0; k < 3; ++k) {
        // Coordinates that are not finite cannot be clipped, so the triangle is kept.
        if (!std::isfinite(triangle[k][0]) || !std::isfinite(triangle[k][1])) {
            return true;
        }
        inside.push(double(triangle[k][0]) * width_, double(triangle[k][1]) * height_);
    }
    inside = inside.inside(0.0, 0.0, double(width_), double(height_));
    if (inside.count == 0) {
        return false;
    }
    double top = inside.y[0], bottom = inside.y[0];
    for (int i = 1; i < inside.count; ++i) {
        top = std::min(top, inside.y[i]);
        bottom = std::max(bottom, inside.y[i]);
    }
    // A read at (x, y) blends the texels whose centres lie less than one
    // texel away along each axis; texel (i, j) has its centre at (i + 0.5, j + 0.5).
    const auto firstTexel = [](double at) { return int64_t(std::ceil(at - 1.5)); };
    // At 2.0 the two helpers give texels 1 and 2, whose centres 1.5 and 2.5 are both half a texel
    // away.
    const auto lastTexel = [](double at) { return int64_t(std::floor(at + 0.5)); };
    for (int64_t row = firstTexel(top); row <= lastTexel(bottom); ++row) {
        const double centre = double(row) + 0.5;
        // Cutting per row follows a slanted triangle more closely than its bounding box would. The
        // four image clips and these two add at most one corner each, which fills the nine places
        // of the polygon.
        const ConvexPolygon band = inside.clipped(1, 1, centre - 1.0).clipped(1, -1, -(centre + 1.0));
        if (band.count == 0) {
            continue;
        }
        double left = band.x[0], right = band.x[0];
        for (int i = 1; i < band.count; ++i) {
            left = std::min(left, band.x[i]);
            right = std::max(right, band.x[i]);
        }
        bool lit = false;
        // Rows and columns may lie one step outside the image: row -1 folds to the last row, as
        // litIn needs indices inside the table.
        wrapped(firstTexel(left), lastTexel(right) + 1, width_, [&](int64_t x0, int64_t x1) {
            wrapped(row, row + 1, height_, [&](int64_t y0, int64_t y1) {
                lit = lit || litIn(int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1)) > 0;
            });
        });
        if (lit) {
            return true;
        }
    }
    return false;
}

// Walks the edges in order, keeping corners on the right side and adding a point where an edge
// crosses the line. An empty polygon stays empty.
ConvexPolygon ConvexPolygon::clipped(int axis, double sign, double bound) const {
    ConvexPolygon out;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        const double a = sign * (axis == 0 ? x[i] : y[i]) - bound;
        const double b = sign * (axis == 0 ? x[j] : y[j]) - bound;
        if (a >= 0) {
            out.push(x[i], y[i]);
        }
        if ((a >= 0) != (b >= 0)) {
            // The ends lie on different sides, so a - b is not zero. Distances 2 and -2 give t =
            // 0.5, the edge's middle.
            const double t = a / (a - b);
            out.push(x[i] + (x[j] - x[i]) * t, y[i] + (y[j] - y[i]) * t);
        }
    }
    return out;
}

ConvexPolygon ConvexPolygon::inside(double x0, double y0, double x1, double y1) const {
    // Upper limits are written as lower limits of the negated coordinate: x <= x1 becomes -x >=
    // -x1.
    return clipped(0, 1, x0).clipped(0, -1, -x1).clipped(1, 1, y0).clipped(1, -1, -y1);
}

}  // namespace nuvik
