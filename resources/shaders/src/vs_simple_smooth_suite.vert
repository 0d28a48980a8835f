// Vertex stage of the smoothing suite: the plain full-frame pass, with what
// every pixel of the frame shares worked out once per vertex: the affine part
// of each face's nearness, each face's red bound and its outline's frame for
// the skin rule (skin_likelihood.glsl), the offsets of the smoothing taps and
// what the strengths and the faces' landmarks make of the fades and gates
// (smooth_suite.glsl).
in vec3 a_position;
in vec2 a_texcoord0;
out vec4 v_skinNear;
out vec4 v_skinRed;
out vec4 v_skinAcross;
out vec4 v_skinUp;
// The inner pinwheel's first offset (xy) and the outer one's (zw), pixels.
flat out ivec4 v_taps;
flat out vec4 v_strengths;
flat out vec4 v_gates;
uniform mat4 u_modelViewProj;
uniform vec4 u_size;
uniform vec4 u_adjustParams;
uniform vec4 u_skinColor[28];
uniform sampler2D s_texColor;

#include "skin_likelihood.glsl"
#include "smooth_suite.glsl"

// Radius of the outer ring of taps, pixels of the reference resolution; as
// far as the gates trust the faces' landmarks (suiteLeniency), down to
// kFacesRadius, which keeps the taps off a smile's fold or a painted spot
// beside the cheek.
const float kRadius = 4.5;
const float kFacesRadius = 3.0;

void main()
{
    vec2 pixel = a_texcoord0 * u_skinColor[5].zw;
    v_skinNear = skinNearAffine(pixel, u_skinColor);
    v_skinRed = skinRedAffine(pixel, u_skinColor);
    v_skinAcross = skinAcrossAffine(pixel, u_skinColor);
    v_skinUp = skinUpAffine(pixel, u_skinColor);
    float lenient = suiteLeniency(u_skinColor[4].w);
    v_strengths = suiteStrengths(clamp(u_adjustParams.xyz, 0.0, 1.0), u_skinColor[4].w, lenient);
    v_gates = suiteGates(lenient);
    // Radii are measured in pixels of the reference resolution u_size (its
    // shorter side against the frame's), so the look stays the same whatever
    // the frame size. The inner pinwheel lies within two pixels, the outer
    // one on the ring's radius; never nearer than the next pixel (tiny
    // frames), and never farther than half the frame's shorter side, so the
    // whole ring fits on the frame. The outer offset's x is the largest.
    ivec2 size = textureSize(s_texColor, 0);
    float scale = float(min(size.x, size.y)) / max(min(u_size.x, u_size.y), 1.0);
    float radius = mix(kRadius, kFacesRadius, lenient);
    v_taps = min(ivec4(max(ivec2(vec2(2.0, 1.0) * scale + 0.5), ivec2(1, 0)),
                       max(ivec2(vec2(radius, radius * 0.4) * scale + 0.5), ivec2(2, 1))),
                 ivec4((min(size.x, size.y) - 1) / 2));
    gl_Position = u_modelViewProj * vec4(a_position, 1.0);
}
