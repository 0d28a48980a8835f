// The 95-point landmark set, built in place from the host's points 0..89.
// The caller's scratch set enters holding the host's points and visibilities at
// indices 0..89 (everything else zero); the steps run in declaration order:
// convertHostLandmarks, addUpperFacePoints, setUpperFaceVisibility, addInnerPoints.
// Blends with a constant factor run in f64 from the f32 inputs; other sums,
// means and midpoints in f32, so results are exact and reproducible.
#pragma once

#include "nuvik/detector/src/Point2f.h"

namespace detector {

// Indices 0..82 from the host's 0..89 (contour, brows, eyes, nose, lips).
void convertHostLandmarks(PointPair* points, float* visibilities);
// Draws the upper lids toward the lower lids and lowers the outer corners by a
// fortieth of the eye's width; on a set in 95-point order.
void adjustEyeRings(PointPair* points);
// Points 83..89: bridge centre, brow centre, philtrum, upper face, forehead.
void addUpperFacePoints(PointPair* points);
// Visibilities 83..89 (86..89 are always 1).
void setUpperFaceVisibility(float* visibilities);
// Points and visibilities 90..94: nose edge, cheeks, mouth centre.
void addInnerPoints(PointPair* points, float* visibilities);

}  // namespace detector
