// Colour lookup table pass: the frame through the table, blended with the
// frame by the strength u_lutParams.x (0 = the frame, 1 = the table's colour,
// clamped to that range). Alpha passes through.
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;
uniform sampler2D s_texColor1;
uniform vec4 u_lutParams;

#include "lut_lookup.glsl"

void main()
{
    // The target has the frame's size: each pixel reads its own texel unfiltered.
    vec4 frame = texelFetch(s_texColor, ivec2(v_texcoord0 * vec2(textureSize(s_texColor, 0))), 0);
    vec3 looked = lutLookup(s_texColor1, frame.rgb);
    o_color = vec4(mix(frame.rgb, looked, clamp(u_lutParams.x, 0.0, 1.0)), frame.a);
}
