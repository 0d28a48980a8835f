// Display: the image as it is, with its alpha kept (u_param.x 0) or made
// opaque (u_param.x 1).
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;
uniform vec4 u_param;

void main()
{
    vec4 color = texture(s_texColor, v_texcoord0);
    o_color = vec4(color.rgb, mix(color.a, 1.0, step(0.5, u_param.x)));
}
