// Vertex stage of the smoothing suite: the plain full-frame pass, with the
// affine part of each face's nearness for the skin rule (skin_likelihood.glsl).
in vec3 a_position;
in vec2 a_texcoord0;
out vec2 v_texcoord0;
out vec4 v_skinNear;
uniform mat4 u_modelViewProj;
uniform vec4 u_skinColor[7];

#include "skin_likelihood.glsl"

void main()
{
    v_texcoord0 = a_texcoord0;
    v_skinNear = skinNearAffine(a_texcoord0 * u_skinColor[5].zw, u_skinColor);
    gl_Position = u_modelViewProj * vec4(a_position, 1.0);
}
