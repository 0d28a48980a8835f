// Input conversion of a planar I420 frame: Y on s_texColor (full size), U on
// s_texColor1 and V on s_texColor2 (half size each, R8), BT.601 limited
// range to an opaque colour.
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;
uniform sampler2D s_texColor1;
uniform sampler2D s_texColor2;

#include "bt601.glsl"

void main()
{
    o_color = vec4(bt601ToRgb(texture(s_texColor, v_texcoord0).r, texture(s_texColor1, v_texcoord0).r,
                              texture(s_texColor2, v_texcoord0).r), 1.0);
}
