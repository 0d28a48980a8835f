// Region blur (V1), blur pass: the frame blurred over one and a half times
// the pass's radius each way (u_param.xy: the radius over the frame size,
// texture units; taps half a radius apart). Alpha is blurred alike.
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;
uniform vec4 u_param;

#include "blur7x7.glsl"

void main()
{
    o_color = blur7x7(s_texColor, v_texcoord0, 0.5 * u_param.xy);
}
