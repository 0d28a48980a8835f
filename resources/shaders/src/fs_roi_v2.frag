// Region blur (V2), final pass: the frame (s_texColor) blurred where the
// mask (s_texColor1, red 0..1) asks, over three times the blur size each way
// (u_param.zw: the blur size over the frame size, texture units; u_param.xy
// the frame size in pixels). The mask is read blurred at twice that reach,
// so a box's edge fades instead of cutting.
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;
uniform sampler2D s_texColor1;
uniform vec4 u_param;

#include "blur7x7.glsl"

void main()
{
    float factor = blur7x7(s_texColor1, v_texcoord0, 2.0 * u_param.zw).r;
    vec4 frame = texture(s_texColor, v_texcoord0);
    o_color = mix(frame, blur7x7(s_texColor, v_texcoord0, u_param.zw), factor);
}
