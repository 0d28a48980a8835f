// Region blur (V2), face-box pass: marks the box in the blur-factor mask
// (1 = blur fully).
out vec4 o_color;

void main()
{
    o_color = vec4(1.0);
}
