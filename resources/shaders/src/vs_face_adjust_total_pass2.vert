// Vertex stage of the face reshaping's frame pass: one quad per group of
// faces whose rectangles (face_groups.glsl) overlap, over the group's
// rectangle, drawn over a copy of the whole input, so only the faces'
// neighbourhoods pay for the fragment stage's solve (and no pixel pays twice). The quad of a face that is not the first of
// its group, or beyond u_vType.y, collapses to a point.
//
// a_position: the quad's corner, 0 or 1 on each axis.
// a_texcoord0: x, the face's index in u_faceRegion.
// v_texcoord0: the frame fraction (0..1, y growing downward with the rows).
in vec2 a_position;
in vec2 a_texcoord0;
out vec2 v_texcoord0;
uniform vec4 u_vType;
uniform vec4 u_srcSize;
uniform vec4 u_cropSize;
uniform vec4 u_faceRegion[32];

#include "face_groups.glsl"

void main()
{
    int face = int(a_texcoord0.x + 0.5);
    vec4 group = face < faceCount() ? faceGroup(face) : vec4(0.0);
    bool first = true;
    for (int i = 0; i < face; ++i) {
        first = first && !overlaps(group, faceRect(i));
    }
    emitCorner(first ? group : vec4(0.0), a_position);
}
