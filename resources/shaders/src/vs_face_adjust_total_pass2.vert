// Vertex stage of the face reshaping's frame pass: one quad per group of
// faces whose rectangles (face_region.glsl) overlap, over the group's
// bounding rectangle; the rest of the frame is copied before this pass draws,
// so only the faces' neighbourhoods pay for the fragment stage's solve, each
// pixel once. The quad of a face that is not the first of its group, or
// beyond u_vType.y, collapses to a point.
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

#include "face_region.glsl"

// Face i's rectangle in frame fractions: (low x, low y, high x, high y).
vec4 faceRect(int i)
{
    vec2 origin = (u_srcSize.xy - u_cropSize.xy) * 0.5;
    vec4 box = u_faceRegion[2 * i];
    vec2 extent = box.zw + kReach * u_faceRegion[2 * i + 1].x;
    vec2 low = ((box.xy - extent) * u_cropSize.xy + origin) / u_srcSize.xy;
    vec2 high = ((box.xy + extent) * u_cropSize.xy + origin) / u_srcSize.xy;
    return clamp(vec4(low, high), 0.0, 1.0);
}

bool overlaps(vec4 a, vec4 b)
{
    return all(lessThanEqual(a.xy, b.zw)) && all(lessThanEqual(b.xy, a.zw));
}

void main()
{
    int face = int(a_texcoord0.x + 0.5);
    int faces = min(int(u_vType.y + 0.5), 16);
    // The smallest rectangle around this face's that every face's rectangle
    // either lies in or misses: the same for every face of a group.
    vec4 group = faceRect(face);
    for (int pass = 0; pass < faces; ++pass) {
        for (int i = 0; i < faces; ++i) {
            vec4 r = faceRect(i);
            if (overlaps(group, r)) {
                group = vec4(min(group.xy, r.xy), max(group.zw, r.zw));
            }
        }
    }
    bool first = face < faces;
    for (int i = 0; i < face && i < faces; ++i) {
        first = first && !overlaps(group, faceRect(i));
    }
    vec4 rect = first ? group : vec4(0.0);
    v_texcoord0 = mix(rect.xy, rect.zw, a_position);
    vec2 clip = v_texcoord0 * 2.0 - 1.0;
    gl_Position = vec4(clip.x, -clip.y, 0.0, 1.0);
}
