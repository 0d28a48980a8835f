// Wrinkle smoothing: the face mesh, as the shared face-mesh stage describes.
#include "face_mesh_vertex.glsl"

void main()
{
    v_texcoord0 = a_texcoord0;
    v_texcoord1 = a_texcoord1;
    v_fade = meshFade();
    gl_Position = vec4(a_position, 0.0, 1.0);
}
