// Vertex stage of the cosmetic face meshes: each vertex is a landmark of the
// face, already in clip space (a_position, y up: clip y = 1 is the frame's
// first row), with its frame coordinate (a_texcoord0, 0..1, v down) and its
// coordinate in the template image of the pass's masks (a_texcoord1).
in vec2 a_position;
in vec2 a_texcoord0;
in vec2 a_texcoord1;
out vec2 v_texcoord0;
out vec2 v_texcoord1;
// u_meshFade: how far the masks may act at each vertex (FaceOffVertices'
// crowdingFade, four vertices per vec4), handed on as v_fade: the masks fade
// out where the mesh's triangles crowd or fold, as on the far side of a
// turned face, instead of being squeezed into a hard edge.
uniform vec4 u_meshFade[42];
out float v_fade;

float meshFade()
{
    return u_meshFade[gl_VertexID / 4][gl_VertexID % 4];
}
