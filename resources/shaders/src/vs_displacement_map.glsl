// Vertex stage of the displacement maps' passes: the full-map rectangle
// through the pass's model transform, which shrinks it to the texels the
// pass can change (the rest of the map is copied before it draws); the
// texture coordinate follows the position, so each texel reads its own.
in vec3 a_position;
out vec2 v_texcoord0;
uniform mat4 u_modelViewProj;

void main()
{
    gl_Position = u_modelViewProj * vec4(a_position, 1.0);
    v_texcoord0 = vec2(gl_Position.x + 1.0, 1.0 - gl_Position.y) * 0.5;
}
