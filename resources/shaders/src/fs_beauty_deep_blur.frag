// Deep-smoothing blur: an edge-preserving low-pass copy of the reduced frame.
// u_texelOffset.xy is the footprint's radius in texture coordinates (3.4
// texels of the reduced copy while deep smoothing is on). Nine bilinear taps,
// each averaging four texels: the centre, four on the diagonals at half the
// radius and four on the axes at the radius, weighted like a Gaussian
// and by how close each tap's colour is to the colour around the centre
// (the mean of the four diagonal taps): skin averages with skin, while the
// whites of the eyes, brows, lips and hair do not bleed into it, so the
// smoothed skin shows no halo beside them. Judged against the centre texel
// alone, coarse skin's own grain (a pore beside a highlight) would stop its
// taps, and such skin would keep its pores. Alpha follows the colour.
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;
uniform vec4 u_texelOffset;

// Colour difference (weighted |R|, |G|, |B|) at which a tap stops counting.
const float kRange = 0.11;

vec3 around;
vec4 sum;
float weights;

void addTap(vec4 s, float weight)
{
    float d = dot(abs(s.rgb - around), vec3(0.35, 0.45, 0.20)) / kRange;
    float w = weight * max(1.0 - d * d, 0.0);
    sum += s * w;
    weights += w;
}

void main()
{
    vec2 r = u_texelOffset.xy;
    const float d = 0.3536;  // half the radius along each diagonal
    vec4 diagonals[4] = vec4[4](texture(s_texColor, v_texcoord0 + r * vec2(d, d)),
                                texture(s_texColor, v_texcoord0 + r * vec2(-d, d)),
                                texture(s_texColor, v_texcoord0 + r * vec2(d, -d)),
                                texture(s_texColor, v_texcoord0 + r * vec2(-d, -d)));
    around = 0.25 * (diagonals[0].rgb + diagonals[1].rgb + diagonals[2].rgb + diagonals[3].rgb);
    // The centre counts whole, whatever its surroundings.
    sum = texture(s_texColor, v_texcoord0) * 0.2;
    weights = 0.2;
    for (int i = 0; i < 4; ++i) addTap(diagonals[i], 0.12);
    addTap(texture(s_texColor, v_texcoord0 + vec2(r.x, 0.0)), 0.08);
    addTap(texture(s_texColor, v_texcoord0 - vec2(r.x, 0.0)), 0.08);
    addTap(texture(s_texColor, v_texcoord0 + vec2(0.0, r.y)), 0.08);
    addTap(texture(s_texColor, v_texcoord0 - vec2(0.0, r.y)), 0.08);
    o_color = sum / weights;
}
