// Deep-smoothing blur: a low-pass copy of the reduced frame. u_texelOffset.xy
// is the footprint's radius in texture coordinates (3.4 texels of the reduced
// copy while deep smoothing is on); thirteen bilinear taps on two rings and
// the centre, weighted like a Gaussian of that radius. Alpha is averaged
// like the colour.
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;
uniform vec4 u_texelOffset;

void main()
{
    vec2 r = u_texelOffset.xy;
    vec4 sum = texture(s_texColor, v_texcoord0) * 0.16;
    const float inner = 0.5;
    sum += texture(s_texColor, v_texcoord0 + r * vec2(inner, inner) * 0.7071) * 0.09;
    sum += texture(s_texColor, v_texcoord0 + r * vec2(-inner, inner) * 0.7071) * 0.09;
    sum += texture(s_texColor, v_texcoord0 + r * vec2(inner, -inner) * 0.7071) * 0.09;
    sum += texture(s_texColor, v_texcoord0 + r * vec2(-inner, -inner) * 0.7071) * 0.09;
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 0.785398 + 0.3927;
        sum += texture(s_texColor, v_texcoord0 + r * vec2(cos(a), sin(a))) * 0.06;
    }
    o_color = sum;
}
