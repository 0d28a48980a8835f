// The region-blur face mesh: 168 triangles over points 0 to 124 of the
// 165-point landmark set (contour, brows, eyes, nose, lips and the upper face),
// 504 indices in all. The one table of this mesh; no shader repeats it.
#pragma once

#include <cstdint>

namespace nuvik {

constexpr uint32_t kRoiMeshIndexCount = 504;
extern const uint16_t kRoiMeshIndices[kRoiMeshIndexCount];

}  // namespace nuvik
