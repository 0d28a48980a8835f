/*
 * Works out distances, midpoints and means on plain floats, keeping no state between calls.
 */
#include "nuvik/detector/src/LandmarkMath.h"

#include <cmath>

namespace detector {

float landmarkDistance(Point2f p, Point2f q) {
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    return std::sqrt(dx * dx + dy * dy);
}

Point2f midPoint(Point2f p, Point2f q) { return {(p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f}; }

float meanOfRange(const float* values, int first, int last) {
    float sum = 0.0f;
    for (int i = first; i <= last; ++i) {
        sum += values[i];
    }
    // Both ends are included, hence the + 1: first 2 and last 5 give four values. The range must
    // hold at least one element, since last == first - 1 would divide by zero.
    return sum / static_cast<float>(last - first + 1);
}

Point2f meanPointOfRange(const PointPair* points, int first, int last) {
    Point2f sum{0.0f, 0.0f};
    for (int i = first; i <= last; ++i) {
        sum.x += points[i][0];
        sum.y += points[i][1];
    }
    const auto n = static_cast<float>(last - first + 1);
    return {sum.x / n, sum.y / n};
}

}  // namespace detector
