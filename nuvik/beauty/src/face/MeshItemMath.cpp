/*
 * Arithmetic for mesh distortions: one function packs a distortion into eight floats, one bends a
 * strength, and two compute fade factors between 0 and 1. Nothing is kept between calls.
 */
#include "nuvik/beauty/src/face/MeshItemMath.h"

#include <algorithm>
#include <cmath>

#include "nuvik/beauty/src/FilterUtils.h"

namespace nuvik {

void writeItemRecord(float record[8], int32_t kind, float strength, float x, float y, float r, float direction,
                     float divisor) {
    // For example r 0.2 with divisor 2 gives 0.25. Divisor 0 gives infinity, or NaN when r is 0
    // too, and isfinite catches both.
    const float radius = r * 2.5f / divisor;
    std::fill(record, record + 8, 0.0f);
    if (kind < 0.1 || !std::isfinite(radius)) {
        return;
    }
    const float values[8] = {float(kind), strength, x, y, radius, direction, divisor, 0.0f};
    std::copy(values, values + 8, record);
}

float basicStrengthCurve(float v) {
    const FilterPoint p0 = {0.0f, 0.0f}, p1 = {0.4f, 0.25f}, p2 = {1.0f, 1.0f};
    // For example 0.2 gives 0.125 and 0.7 gives 0.625.
    if (v >= 0.0f && v <= 0.4f) {
        return lineYAt(v, p0, p1);
    }
    if (v > 0.4f && v <= 1.0f) {
        return lineYAt(v, p1, p2);
    }
    return v;
}

float edgeFadeFactor(const DistortionPlacement& d, const FaceDetectorFeature& feature) {
    const float W = feature.imageWidth;
    const float H = feature.imageHeight;
    const float m = std::min(W, H);
    // In a 720x1280 image with a 300 wide box and r 0.2, the candidates are 108, 75 and 144, so L
    // is 75; a centre 30 pixels from the left edge then gets 0.4.
    const float L = std::min(static_cast<float>(0.15 * m), std::min(static_cast<float>(0.25 * feature.box.width), m * d.r));
    const auto c = [](float x) { return std::min(1.0f, std::max(0.0f, x)); };
    const float x = d.ax + d.ox;
    const float y = d.ay + d.oy;
    return std::min(std::min(c(x / L), c((W - x) / L)), std::min(c(y / L), c((H - y) / L)));
}

float angleFadeFactor(int32_t position, float tanYaw, float tanPitch, float threshold) {
    float f = 1.0f;
    const bool sideA = position >= 0 && position <= 8;
    const bool sideB = position >= 10 && position <= 18;
    // Point 9 is on neither side, so yaw leaves it alone. With threshold 0.6, tanYaw -1.1 and
    // position 3, over is 0.5 and f is 0.5.
    if ((tanYaw < -threshold && sideA) || (tanYaw > threshold && sideB)) {
        const float over = std::fabs(tanYaw) - threshold;
        f = static_cast<float>(std::max(0.0, 1.0 - over / (1.6 - threshold)));
    }
    // Multiplies onto the yaw fade: tanPitch -1.0 contributes 0.72.
    if (double(tanPitch) < -0.6 && position >= 4 && position <= 14) {
        f = static_cast<float>(f * std::max(0.0, 1.0 - (std::fabs(tanPitch) - 0.6) * 0.7));
    }
    return f;
}

}  // namespace nuvik
