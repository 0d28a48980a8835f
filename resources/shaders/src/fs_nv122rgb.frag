// Input conversion of an NV12 frame: Y on s_texColor (full size, R8) and the
// interleaved U, V plane on s_texColor1 as an R8 image of the frame's width
// and half its height (U at even, V at odd columns); BT.601 limited range to
// an opaque colour. Chroma is taken from the pair covering the pixel.
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;
uniform sampler2D s_texColor1;

#include "bt601.glsl"

void main()
{
    ivec2 chromaSize = textureSize(s_texColor1, 0);
    ivec2 at = clamp(ivec2(v_texcoord0 * vec2(chromaSize)), ivec2(0), chromaSize - 1);
    int pair = at.x - at.x % 2;
    float u = texelFetch(s_texColor1, ivec2(pair, at.y), 0).r;
    float v = texelFetch(s_texColor1, ivec2(min(pair + 1, chromaSize.x - 1), at.y), 0).r;
    o_color = vec4(bt601ToRgb(texture(s_texColor, v_texcoord0).r, u, v), 1.0);
}
