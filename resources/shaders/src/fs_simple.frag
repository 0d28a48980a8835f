// Copy: one linear sample of the input per target pixel. At equal sizes every
// sample lands on a texel centre, so the copy is exact; into a smaller target
// it is a bilinear reduction.
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;

void main()
{
    o_color = texture(s_texColor, v_texcoord0);
}
