// buildFaceShape: one host face record into a face shape with its landmark sets.
// fillFaceShape does the same into a shape made earlier, overwriting the sets
// it holds in place, so a reused shape costs no allocation.
#pragma once

#include <cstdint>
#include <memory>

#include "nuvik/detector/src/FaceShape.h"
#include "nuvik/detector/src/TrackedFaceRecord.h"

namespace detector {

// shapeFlags (FaceShapeFlag bits) choose which sets are kept; the 95-point set
// is always built, since the 165-point set continues from it. spread is the
// nose-frame argument of the 165-point construction.
std::shared_ptr<FaceShape> buildFaceShape(const TrackedFaceRecord& record, int32_t shapeFlags, float spread);
void fillFaceShape(const TrackedFaceRecord& record, int32_t shapeFlags, float spread, FaceShape& shape);

}  // namespace detector
