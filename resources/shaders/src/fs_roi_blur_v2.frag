// Region blur (V2), mask pass: the empty blur-factor mask (0 = keep the
// frame) over the whole target; the face boxes are drawn into it next.
out vec4 o_color;
uniform vec4 u_param;

void main()
{
    o_color = vec4(0.0);
}
