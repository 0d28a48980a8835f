// mtxOrtho and mtxRotateZ in the layer's matrix layout (translation in [12..14]).
#include <bx/math.h>

#include <cmath>
#include <cstring>

namespace bx {

// Fills caller-supplied arrays of 16 floats with a projection or a rotation. Each function clears
// the array first and then sets just the non-zero elements, so result needs no prior content.
void mtxOrtho(float* result, float left, float right, float bottom, float top, float near, float far, float offset,
              bool homogeneousNdc, Handedness::Enum handedness)
{
    // With near 1, far 11 and homogeneous depth, scale 0.2 and offset -1.2 take z = 1 to -1 and z
    // = 11 to 1; otherwise 0.1 and -0.1 give 0 and 1.
    const float depthScale = (homogeneousNdc ? 2.0f : 1.0f) / (far - near);
    const float depthOffset = homogeneousNdc ? (near + far) / (near - far) : near / (near - far);
    std::memset(result, 0, sizeof(float) * 16);
    result[0] = 2.0f / (right - left);
    result[5] = 2.0f / (top - bottom);
    result[10] = handedness == Handedness::Left ? depthScale : -depthScale;
    result[12] = (left + right) / (left - right) + offset;
    result[13] = (top + bottom) / (bottom - top);
    result[14] = depthOffset;
    result[15] = 1.0f;
}

void mtxRotateZ(float* result, float az)
{
    const float s = std::sin(az);
    const float c = std::cos(az);
    std::memset(result, 0, sizeof(float) * 16);
    result[0] = c;
    // With translation in [12..14], x' = x*c + y*s and y' = y*c - x*s, so a quarter turn takes (1,
    // 0) to (0, -1).
    result[1] = -s;
    result[4] = s;
    result[5] = c;
    result[10] = 1.0f;
    result[15] = 1.0f;
}

} // namespace bx
