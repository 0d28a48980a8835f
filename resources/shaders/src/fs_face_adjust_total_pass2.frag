// Fragment stage of the face reshaping's frame pass: the frame (s_texColor)
// read at the grid's interpolated source point. Alpha passes through.
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;

void main()
{
    o_color = texture(s_texColor, v_texcoord0);
}
