// Wrinkle smoothing's surroundings, once per texel of the reduced copy (the
// wrinkle pass reads them back between texels instead of gathering them for
// every frame pixel).
//   s_texColor      the reduced copy of the frame (shorter side 360)
//   u_texelOffset.xy  the footprint, 3.4 texels of the reduced copy, height
//                     first: (3.4 / reduced height, 3.4 / reduced width)
// Two rings of taps, at half the footprint and at the footprint (thin lines
// are narrower than the inner ring), averaged favouring the brighter taps so
// that a line through the middle does not count. Alpha is 1.
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;
uniform vec4 u_texelOffset;

#include "face_mesh.glsl"

void main()
{
    vec2 r = u_texelOffset.yx;
    vec3 taps[16];
    float mean = 0.0;
    for (int i = 0; i < 16; ++i) {
        float a = float(i) * 0.785398 + (i < 8 ? 0.0 : 0.3927);
        taps[i] = texture(s_texColor, v_texcoord0 + r * (i < 8 ? 0.5 : 1.0) * vec2(cos(a), sin(a))).rgb;
        mean += luma(taps[i]) / 16.0;
    }
    vec3 surround = vec3(0.0);
    float weights = 0.0;
    for (int i = 0; i < 16; ++i) {
        float w = 0.02 + smoothstep(mean - 0.01, mean + 0.03, luma(taps[i]));
        surround += taps[i] * w;
        weights += w;
    }
    o_color = vec4(surround / weights, 1.0);
}
