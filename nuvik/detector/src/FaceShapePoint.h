// FaceShapePoint: one landmark set of a face, the 95-point or the 165-point
// set. Zero-filled when made; only the first `count` entries are meaningful.
#pragma once

#include <cstdint>

#include "nuvik/detector/src/LandmarkIndex.h"
#include "nuvik/detector/src/Point2f.h"

namespace detector {

struct FaceShapePoint {
    PointPair points[lm165::COUNT] = {};
    float visibilities[lm165::COUNT] = {};  // 0..1 per point, same indexing
    int32_t count = 0;                      // 95 or 165
};

}  // namespace detector
