// Face feature (teeth): the face mesh, as the shared face-mesh stage
// describes, with a second template coordinate (a_texcoord2.xy, the lips
// mask's) and the landmark's visibility (a_texcoord2.z, 0 hidden .. 1 seen).
#include "face_mesh_vertex.glsl"
in vec3 a_texcoord2;
out vec3 v_texcoord2;

void main()
{
    v_texcoord0 = a_texcoord0;
    v_texcoord1 = a_texcoord1;
    v_fade = meshFade();
    v_texcoord2 = a_texcoord2;
    gl_Position = vec4(a_position, 0.0, 1.0);
}
