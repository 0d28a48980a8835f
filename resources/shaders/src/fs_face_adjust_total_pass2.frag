// Fragment stage of the face reshaping's frame pass. The maps say where content
// goes: the content at crop point p is drawn at p + d(p). Each pixel q finds
// the point p it shows by solving p + d(p) = q (a few fixed-point steps; the
// warps' slopes stay well below 1, so the steps converge), with the maps read
// per pixel and filtered linearly (half floats, filtered by the texture unit),
// so the warp is as smooth as the maps and nothing steps at a map texel.
//
// s_texColor: the frame. s_texColor1, s_texColor2: the slider and the item map
//   (displacement_map.glsl), current as u_vType.x says: bit 0 the slider map,
//   bit 1 the item map. The item map holds the sliders' displacement too (its
//   first pass starts from the slider map), so only one map is read.
// u_vType.y: how many faces u_faceRegion describes (at most 16).
// u_faceRegion: two vec4 per face in crop fractions: (centre of the
//   landmarks' box, half its width and height), (face width, 0, 0, 0). The
//   pass draws only each face's quad (the vertex stage); a pixel further than
//   kReach face widths from every face's box shows itself, and
//   no pixel moves by more than kMaxShift face widths: even a wrong map can
//   only change the faces' neighbourhoods.
// u_texMapSize.xy: the maps' size. u_srcSize.xy: the detection image size;
//   u_cropSize.xy: the crop square's (pixels of the detection image).
// u_boundFix.x: 1 bounds each move by half the distance to the frame's
//   nearest edge, so every edge pixel shows itself and the warp squeezes
//   nothing against an edge; 0 would not bound.
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;
uniform sampler2D s_texColor1;
uniform sampler2D s_texColor2;
uniform vec4 u_vType;
uniform vec4 u_texMapSize;
uniform vec4 u_srcSize;
uniform vec4 u_cropSize;
uniform vec4 u_boundFix;
uniform vec4 u_faceRegion[32];

#include "displacement_map.glsl"
#include "face_region.glsl"

// The share of the distance to the frame's edge that a move may take.
const float kEdgeShare = 0.5;
// The largest move, face widths.
const float kMaxShift = 0.3;
const int kSteps = 2;

int maps;
vec2 cropOrigin;

vec2 cropToFrame(vec2 c)
{
    return (c * u_cropSize.xy + cropOrigin) / u_srcSize.xy;
}

// A map at texel coordinate t (texel k at k), filtered linearly by the
// texture unit; the maps clamp to their edge texels.
vec2 readMap(sampler2D map, vec2 t)
{
    return decodeDisplacement(texture(map, (t + 0.5) / u_texMapSize.xy));
}

// The displacement at crop point c, faded toward the frame's edges.
vec2 displacement(vec2 c)
{
    vec2 t = c * (u_texMapSize.xy - 1.0);
    vec2 d = vec2(0.0);
    if ((maps & 2) != 0) {
        d = readMap(s_texColor2, t);
    } else if ((maps & 1) != 0) {
        d = readMap(s_texColor1, t);
    }
    if (u_boundFix.x < 0.5) {
        return d;
    }
    // No move longer than half the way to the nearest edge: the edge itself
    // stays, and the squeeze toward it stays mild. Measured from one detection
    // pixel (at least one frame pixel) inside the edge, so the edge rows and
    // columns keep exactly their own colours.
    vec2 pixel = c * u_cropSize.xy + cropOrigin;
    vec2 inside = (min(pixel, u_srcSize.xy - pixel) - 1.0) / u_cropSize.xy;
    float room = kEdgeShare * max(min(inside.x, inside.y), 0.0);
    float size = length(d);
    return size > room ? d * (room / size) : d;
}

void main()
{
    maps = int(u_vType.x + 0.5);
    cropOrigin = (u_srcSize.xy - u_cropSize.xy) * 0.5;
    vec2 q = (v_texcoord0 * u_srcSize.xy - cropOrigin) / u_cropSize.xy;

    // Where the map holds no displacement nothing moves: the solve's first
    // step would stay at q, and so would every later one, and the copy under
    // the quads already shows the pixel. Much of a face's neighbourhood is
    // such, so it costs one map read there.
    vec2 d = displacement(q);
    if (d == vec2(0.0)) {
        discard;
    }
    vec2 source = q;
    // How much the faces may move this pixel: 1 near a face's box, fading
    // to 0 at kReach face widths; and the largest move allowed here.
    float weight = 0.0;
    float largest = 0.0;
    int faces = min(int(u_vType.y + 0.5), 16);
    for (int i = 0; i < faces; ++i) {
        vec4 box = u_faceRegion[2 * i];
        float width = u_faceRegion[2 * i + 1].x;
        float gap = length(max(abs(q - box.xy) - box.zw, 0.0));
        float w = 1.0 - smoothstep(0.6 * width, kReach * width, gap);
        weight = max(weight, w);
        largest = max(largest, w * kMaxShift * width);
    }
    for (int k = 0; k < kSteps && weight > 0.0; ++k) {
        if (k > 0) {
            d = displacement(source);
        }
        d *= weight;
        float size = length(d);
        source = q - (size > largest ? d * (largest / size) : d);
    }
    // The frame is never read beyond its edge pixels.
    vec2 halfTexel = 0.5 / vec2(textureSize(s_texColor, 0));
    vec2 uv = clamp(cropToFrame(source), halfTexel, 1.0 - halfTexel);
    o_color = texture(s_texColor, uv);
}
