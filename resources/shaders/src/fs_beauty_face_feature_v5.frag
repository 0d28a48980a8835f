// Face feature: teeth whitening, drawn over one face's mesh on a copy of the
// frame.
//   s_texColor   the frame (or the previous face's result)
//   s_texColor4  lips mask (template coordinates): red the mouth opening,
//                green the lips; black beyond the mouth and on the mesh
//                boundary
//   s_texColor7  teeth colour table (512x512, 8x8 tiles): whiter, less yellow
//   u_param[0].z  strength 0..1.2, already scaled by how far the mouth is open
//                 (0: untouched)
//   v_texcoord1   the face's point in the parameter template
//   v_texcoord2   xy the point in the lips-mask template, z its visibility
//                 (a hidden part, as on a turned head, fades out)
//   u_mouthOpening[6]  the inner lips from the face's (followed) landmarks:
//                      the detection image's size and z the strength
//                      0..1.2 before the opening factor; the opening's frame
//                      as face_mesh.glsl's openingFrame reads it; then the
//                      points of the upper inner edge between the corners
//                      (x, y in that frame, from corner A at x -1 to corner
//                      B at 1), then those of the lower edge. Whatever the
//                      mesh does, nothing beyond the inner lips whitens.
// Inside the opening only teeth-like colours (light, not red like lips,
// tongue or gums) go through the table, and never bluer than neutral white.
// The opening is judged by those pixels too: teeth that show between the
// inner lips get the whole strength though the landmarks' opening factor
// (a tenth to a fifth of the mouth's width) calls the mouth closed, as it
// does on a smile with the lips barely apart.
// Alpha passes through.
in vec2 v_texcoord0;
in vec2 v_texcoord1;
in vec3 v_texcoord2;
out vec4 o_color;
uniform sampler2D s_texColor;
uniform sampler2D s_texColor4;
uniform sampler2D s_texColor7;
uniform vec4 u_param[2];
uniform vec4 u_mouthOpening[6];

#include "face_mesh.glsl"
#include "lut_lookup.glsl"

// The most that whitening changes a channel.
const float kMostChange = 0.06;

// An inner lip edge at x along the opening: the line through the corners
// (-1, 0) and (1, 0) and the edge's three points a, b, c between them.
float edgeAt(float x, vec2 a, vec2 b, vec2 c)
{
    vec2 from = vec2(-1.0, 0.0);
    vec2 to = a;
    if (x > a.x) { from = a; to = b; }
    if (x > b.x) { from = b; to = c; }
    if (x > c.x) { from = c; to = vec2(1.0, 0.0); }
    return mix(from.y, to.y, clamp((x - from.x) / max(to.x - from.x, 1e-4), 0.0, 1.0));
}

void main()
{
    vec2 inside = step(vec2(0.0), v_texcoord1) * step(v_texcoord1, vec2(1.0));
    vec2 lips = openingFrame(v_texcoord0 * u_mouthOpening[0].xy, u_mouthOpening[1], u_mouthOpening[2]);
    // How far inside the inner lips, in frame pixels (negative beyond
    // them): across to the nearer edge, or along to the nearer corner.
    float upper = edgeAt(lips.x, u_mouthOpening[3].xy, u_mouthOpening[3].zw, u_mouthOpening[4].xy);
    float lower = edgeAt(lips.x, u_mouthOpening[4].zw, u_mouthOpening[5].xy, u_mouthOpening[5].zw);
    float depth = min(min(lips.y - upper, lower - lips.y), 1.0 - abs(lips.x));
    float pixels = float(textureSize(s_texColor, 0).x) / max(u_mouthOpening[0].x, 1.0) /
                   max(length(u_mouthOpening[1].zw), 1e-6);
    // The lips mask says where the mouth is on the face; the landmarks'
    // edges say where the opening ends: nothing on them, the whole from a
    // pixel and a half inside, so a thin row of teeth between lips barely
    // apart whitens almost whole. The mesh's crowding fade is left out:
    // the opening's own triangles shrink far below the template's (a
    // smile) whenever the lips close, and the tracker's noise on them
    // would pulse the whitening.
    vec4 mask = templateMask(s_texColor4, v_texcoord2.xy);
    float opening = smoothstep(0.0, 0.3, maskLevel(max(mask.r, mask.g))) * inside.x * inside.y *
                    smoothstep(0.0, 1.5, depth * pixels);
    float seen = smoothstep(0.2, 0.6, v_texcoord2.z);
    float strength = clamp(max(u_param[0].z, u_mouthOpening[0].z), 0.0, 1.2) * opening * seen;
    if (strength <= 0.0) {
        // The target already holds the frame here (see face_mesh.glsl).
        discard;
    }
    vec4 frame = texture(s_texColor, v_texcoord0);
    // The whitening is worked out on the colour around the pixel (four
    // bilinear taps a pixel and a half away, each averaging four pixels)
    // and added to the pixel: it then changes smoothly across the teeth,
    // and the gaps between them and the rim of the lips show no step.
    vec2 px = 1.5 / vec2(textureSize(s_texColor, 0));
    vec3 c = 0.25 * (texture(s_texColor, v_texcoord0 + px).rgb + texture(s_texColor, v_texcoord0 - px).rgb +
                     texture(s_texColor, v_texcoord0 + vec2(px.x, -px.y)).rgb +
                     texture(s_texColor, v_texcoord0 + vec2(-px.x, px.y)).rgb);
    float teeth = smoothstep(0.22, 0.42, luma(c)) * (1.0 - smoothstep(0.10, 0.20, c.r - c.g));
    // The landmarks' opening factor, or the teeth seen, whichever says
    // more; teeth are looked for only while the lips stand apart by a pixel
    // of the detection image or more.
    float apart = u_mouthOpening[2].w / max(length(u_mouthOpening[1].zw), 1e-6);
    float seenTeeth = teeth * smoothstep(0.25, 0.5, apart);
    strength *= max(clamp(u_param[0].z / max(u_mouthOpening[0].z, 1e-3), 0.0, 1.0), seenTeeth);
    vec3 white = lutLookup(s_texColor7, c);
    // Blue at most as high as a grey of the whitened level (unless the
    // tooth was bluer already): teeth never turn blue.
    white.b = min(white.b, max(c.b, dot(white.rg, vec2(0.299, 0.587)) / 0.886));
    vec3 change = limitedChange(c, mix(c, white, min(strength * teeth, 1.0)), kMostChange) - c;
    o_color = vec4(clamp(frame.rgb + change, 0.0, 1.0), frame.a);
}
