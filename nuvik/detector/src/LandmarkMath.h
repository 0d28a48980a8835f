// Small single-precision helpers of the landmark construction. Sums and means
// run in f32 in index order, so results are reproducible bit for bit.
#pragma once

#include "nuvik/detector/src/Point2f.h"

namespace detector {

inline Point2f pointAt(const PointPair* points, int index) { return {points[index][0], points[index][1]}; }
inline void setPoint(PointPair* points, int index, Point2f p) {
    points[index][0] = p.x;
    points[index][1] = p.y;
}

// Euclidean distance, f32.
float landmarkDistance(Point2f p, Point2f q);
// ((p.x + q.x) * 0.5, (p.y + q.y) * 0.5) in f32.
Point2f midPoint(Point2f p, Point2f q);
// Mean of values[first..last] inclusive: summed in index order in f32, divided by the count.
float meanOfRange(const float* values, int first, int last);
// The same for x and for y of points[first..last].
Point2f meanPointOfRange(const PointPair* points, int first, int last);

}  // namespace detector
