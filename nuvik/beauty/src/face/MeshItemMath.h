// The strength curve and the fades of mesh-item distortions: the curve that
// turns the "basic3" item strength into its distortions' strength, the fade of
// a distortion whose centre nears the image border, and the fade of contour
// distortions on the side that turns away. Pure functions.
#pragma once

#include <cstdint>

#include "nuvik/src/FaceDetectorFeature.h"

namespace nuvik {

// Where one distortion lands on one face, detection-image pixels: the anchor
// landmark, the centre's offset from it and the radius (a fraction of the
// image's shorter side).
struct DistortionPlacement {
    float ax, ay;
    float ox, oy;
    float r;
};

// One record of the "u_item" array: (kind, strength, X, Y, radius shrunk by
// the turn divisor D, direction, D, 0). Eight zeros for a kind below 0.1 and
// for a radius that is not finite (D = 0), which would spread the distortion
// over the whole image.
void writeItemRecord(float record[8], int32_t kind, float strength, float x, float y, float r, float direction,
                     float divisor);
// Piecewise linear through (0, 0), (0.4, 0.25) and (1, 1); v itself outside 0..1.
float basicStrengthCurve(float v);
// 1 when the centre lies at least L inside every image edge, falling to 0 at
// an edge; L = min(0.15 of the shorter side, a quarter of the face box width,
// the radius).
float edgeFadeFactor(const DistortionPlacement& d, const FaceDetectorFeature& feature);
// Weakens distortions anchored on the contour side that turns away (yaw past
// threshold) and on the lower contour when the head tilts down (pitch).
float angleFadeFactor(int32_t position, float tanYaw, float tanPitch, float threshold);

}  // namespace nuvik
