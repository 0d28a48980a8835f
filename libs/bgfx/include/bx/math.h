// Matrix helpers of the bx subset. Matrices are 16 floats laid out as the
// layer uploads them to shaders: element [12..14] is the translation.
#pragma once

namespace bx {

namespace Handedness {
enum Enum { Right, Left };
} // namespace Handedness

// Orthographic projection of the box to clip space; depth maps to [-1, 1] when
// homogeneousNdc is true, else to [0, 1]. offset shifts x and y (texel centre).
void mtxOrtho(float* result, float left, float right, float bottom, float top, float near, float far, float offset,
              bool homogeneousNdc, Handedness::Enum handedness = Handedness::Left);
// Rotation about the z axis by az radians.
void mtxRotateZ(float* result, float az);

} // namespace bx
