// The faces' rectangles of the frame pass's vertex stages, grouped: faces
// whose rectangles overlap share one rectangle, their group's bounding one.
// Needs u_vType (y: faces), u_srcSize, u_cropSize and u_faceRegion.
#include "face_region.glsl"

int faceCount()
{
    return min(int(u_vType.y + 0.5), 16);
}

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

// The smallest rectangle around face's that every face's rectangle either
// lies in or misses: the same for every face of a group.
vec4 faceGroup(int face)
{
    int faces = faceCount();
    vec4 group = faceRect(face);
    for (int pass = 0; pass < faces; ++pass) {
        for (int i = 0; i < faces; ++i) {
            vec4 r = faceRect(i);
            if (overlaps(group, r)) {
                group = vec4(min(group.xy, r.xy), max(group.zw, r.zw));
            }
        }
    }
    return group;
}

// A vertex of the rectangle (frame fractions, y down with the rows) at
// corner (0 or 1 on each axis).
void emitCorner(vec4 rect, vec2 corner)
{
    v_texcoord0 = mix(rect.xy, rect.zw, corner);
    vec2 clip = v_texcoord0 * 2.0 - 1.0;
    gl_Position = vec4(clip.x, -clip.y, 0.0, 1.0);
}
