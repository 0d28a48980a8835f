// Test pass for the frame-buffer-fetch renderer: red inverted, so that the
// number of passes that read each other's result shows in its parity; green
// from the second input, which every pass must still see.
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;
uniform sampler2D s_texColor1;

void main()
{
    vec4 c = texture(s_texColor, v_texcoord0);
    o_color = vec4(1.0 - c.r, texture(s_texColor1, v_texcoord0).g, c.b, c.a);
}
