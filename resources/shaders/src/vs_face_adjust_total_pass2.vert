// Vertex stage of the face reshaping's frame pass: the grid lies still over
// the frame; the fragment stage reads the displacement maps for every pixel.
//
// a_position: clip coordinates of the vertex on the detection image, y growing
//   downward with the rows (so it is negated for the output, where clip y = +1
//   is row 0).
// a_texcoord0: the vertex's crop fraction (unused: the fragment stage derives
//   it from the frame coordinate).
in vec2 a_position;
in vec2 a_texcoord0;
out vec2 v_texcoord0;

void main()
{
    v_texcoord0 = (a_position + 1.0) * 0.5;
    gl_Position = vec4(a_position.x, -a_position.y, 0.0, 1.0);
}
