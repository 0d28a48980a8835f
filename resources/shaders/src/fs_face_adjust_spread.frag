// Reshape bound, second and third steps: the caps of the first step made
// smooth, and applied. A cap that changed abruptly would itself fold the warp
// at its edge, so each texel takes the lowest cap nearby plus u_spread.x
// times the distance: the largest function below the caps whose slope is at
// most that, so a capped displacement's length changes by at most that much
// per unit of distance. Run along x, then along y (the distance is then the
// sum of the two). The last step shortens each displacement to its cap.
//
// s_texColor: the caps (bound_cap.glsl).
// s_texColor1: on the last step, the composed map.
// u_spread.x: the slope, crop fractions per crop fraction; y: the reach in
//   texels (at most 64); z: 0 along x, 1 along y; w: 0 writes the caps, 1
//   writes the composed displacement shortened to its cap
//   (displacement_map.glsl).
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;
uniform sampler2D s_texColor1;
uniform vec4 u_spread;

#include "displacement_map.glsl"
#include "bound_cap.glsl"

const int kMaxReach = 64;

void main()
{
    ivec2 size = textureSize(s_texColor, 0);
    ivec2 i = ivec2(gl_FragCoord.xy);
    ivec2 axis = u_spread.z < 0.5 ? ivec2(1, 0) : ivec2(0, 1);
    int reach = min(int(u_spread.y + 0.5), kMaxReach);
    // Texel k lies at crop fraction k / (size - 1).
    float step = u_spread.x / float(u_spread.z < 0.5 ? size.x - 1 : size.y - 1);
    float cap = readCap(texelFetch(s_texColor, i, 0));
    // On the last step only a cap below the texel's own displacement matters,
    // so the search starts there; it ends where the distance alone passes the
    // lowest cap found (caps are never below 0): most texels move little.
    vec2 d = vec2(0.0);
    if (u_spread.w > 0.5) {
        d = decodeDisplacement(texelFetch(s_texColor1, i, 0));
        cap = min(cap, length(d));
    }
    for (int k = 1; k <= kMaxReach; ++k) {
        if (k > reach || step * float(k) >= cap) {
            break;
        }
        float before = readCap(texelFetch(s_texColor, clamp(i - k * axis, ivec2(0), size - 1), 0));
        float after = readCap(texelFetch(s_texColor, clamp(i + k * axis, ivec2(0), size - 1), 0));
        cap = min(cap, min(before, after) + step * float(k));
    }
    if (u_spread.w > 0.5) {
        float size = length(d);
        o_color = encodeDisplacement(size > cap ? d * (cap / size) : d);
    } else {
        o_color = writeCap(cap);
    }
}
