// Vertex stage of the copy under the face reshaping's frame pass: what its
// quads leave of the frame. When the faces form one group, four strips
// around the group's rectangle, sharing its edges exactly (the same
// arithmetic as vs_face_adjust_total_pass2.vert), so each pixel is drawn
// once; otherwise the whole frame, which the quads then draw over.
//
// a_position: the strip's corner, 0 or 1 on each axis.
// a_texcoord0: x, the strip: 0 above, 1 below, 2 left, 3 right.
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
    int strip = int(a_texcoord0.x + 0.5);
    vec4 rect = strip == 0 ? vec4(0.0, 0.0, 1.0, 1.0) : vec4(0.0);
    if (faceCount() > 0) {
        vec4 g = faceGroup(0);
        if (holdsFaces(g, 1)) {
            vec4 strips[4] = vec4[4](vec4(0.0, 0.0, 1.0, g.y), vec4(0.0, g.w, 1.0, 1.0), vec4(0.0, g.y, g.x, g.w),
                                     vec4(g.z, g.y, 1.0, g.w));
            rect = strips[strip];
        }
    }
    emitCorner(rect, a_position);
}
