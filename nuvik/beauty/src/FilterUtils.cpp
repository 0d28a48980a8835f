/*
 * Hands out a lazily created 1x1 texture and does small plane geometry on points. The texture
 * calls meet in one static handle: sharedDefaultTexture() lends it by reference, and
 * getDefaultTexture() fills it when it is invalid. The geometry functions keep no state.
 */
#include "nuvik/beauty/src/FilterUtils.h"

#include <cmath>

namespace nuvik {

namespace {

// Below this, a triangle's squared area term or a line's run counts as zero.
constexpr double kEpsilon = 0.00001;

}  // namespace

void getDefaultTexture(bgfx::TextureHandle& cache, bgfx::TextureHandle& out) {
    if (!bgfx::isValid(cache)) {
        const uint8_t pixel[4] = {0, 0, 0, 0};
        cache = bgfx::createTexture2D(1, 1, false, 1, bgfx::TextureFormat::BGRA8, 0, bgfx::copy(pixel, 4));
    }
    out = cache;
}

bgfx::TextureHandle& sharedDefaultTexture() {
    static bgfx::TextureHandle cache = BGFX_INVALID_HANDLE;
    return cache;
}

float pointDistance(float ax, float ay, float bx, float by) {
    const float dx = ax - bx;
    const float dy = ay - by;
    const float squared = dx * dx + dy * dy;
    return static_cast<float>(std::sqrt(static_cast<double>(squared)));
}

float pointDistance(const FilterPoint& a, const FilterPoint& b) {
    return pointDistance(a.x, a.y, b.x, b.y);
}

// In a 720x1280 image the corner (720, 1280) becomes (1, 1.78): y is first mapped to -1..1, then
// stretched by 1280/720.
FilterPoint toAspectNormalized(const FilterPoint& p, const FilterPoint& size) {
    const double x = 2.0 * p.x / size.x - 1.0;
    const double y = (2.0 * p.y / size.y - 1.0) * size.y / size.x;
    return {static_cast<float>(x), static_cast<float>(y)};
}

float pointLineDistance(const FilterPoint& p, const FilterPoint& a, const FilterPoint& b) {
    const float da = pointDistance(a, p);
    const float db = pointDistance(b, p);
    const float dab = pointDistance(a, b);
    // Half the perimeter. For sides da 3, db 4 and dab 5, s is 6, q is 36 and the height 2 * 6 / 5
    // = 2.4.
    const float s = static_cast<float>((da + db + dab) * 0.5);
    const float q = (s - da) * s * (s - db) * (s - dab);
    // Equal a and b make q zero, so this return also keeps a zero dab out of the division.
    if (q < kEpsilon) {
        return 0.0f;
    }
    return static_cast<float>(2.0 * std::sqrt(q) / dab);
}

float lineYAt(float x, const FilterPoint& p1, const FilterPoint& p2) {
    if (std::fabs(static_cast<double>(p1.x - p2.x)) < kEpsilon) {
        return x;
    }
    const float k = (p1.y - p2.y) / (p1.x - p2.x);
    return p1.y - p1.x * k + k * x;
}

}  // namespace nuvik
