// Test pass: the inverse of the input's colour, alpha kept, so that a round
// trip through the GPU is visible in the read-back pixels.
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;

void main()
{
    vec4 c = texture(s_texColor, v_texcoord0);
    o_color = vec4(1.0 - c.rgb, c.a);
}
