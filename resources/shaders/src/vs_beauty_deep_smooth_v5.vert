// Deep smoothing: the face mesh, as the shared face-mesh stage describes,
// with the face's skin references (the same for every pixel of the face:
// read here once per vertex, not per pixel; see fs_beauty_deep_smooth_v5).
#include "face_mesh_vertex.glsl"

uniform sampler2D s_texColor2;
uniform vec4 u_skinAt[2];
flat out vec4 v_skinReferences[3];

#include "skin_likelihood.glsl"

void main()
{
    v_texcoord0 = a_texcoord0;
    v_texcoord1 = a_texcoord1;
    v_fade = meshFade();
    skinReferences(s_texColor2, u_skinAt, 1.5 / vec2(textureSize(s_texColor2, 0)), v_skinReferences);
    gl_Position = vec4(a_position, 0.0, 1.0);
}
