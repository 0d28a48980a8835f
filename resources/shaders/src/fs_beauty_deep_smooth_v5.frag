// Deep smoothing, drawn over one face's mesh on a copy of the frame.
//   s_texColor   the frame (or the previous face's result), full size
//   s_texColor1  the reduced copy of the frame (shorter side 360)
//   s_texColor2  the blurred reduced copy: the skin's smooth surface
//   s_texColor3  eye mask (template coordinates), bound but not read: the
//                eye openings and the bands under them come from the
//                landmarks, which hold on turned faces where the mesh crowds
//   s_texColor4  eyebrow mask (template coordinates): red the features kept
//                sharp (brows, eyes, nostrils, lips; above the lips only
//                where the pixel is not the face's skin colour), green the
//                face's skin
//   u_skinParam.x  skin smoothing 0..1 (0: untouched)
//   u_eyeParam.x   eye brightening 0..0.15 (0: untouched)
//   u_eyeParam.y   under-eye lightening 0..1 (0: untouched)
//   u_lightenSize.xy  the frame scaled so that its shorter side is 480: the
//                     eye detail is measured in pixels of that size
//   v_skinReferences  the face's own skin colours, read by the vertex stage
//                     around the patches u_skinAt names on the blurred copy
//                     (see skin_likelihood.glsl)
//   u_skinOutline[2]  the face's outer bound (see skinWithinOutline): no
//                     hair beside the face or over its forehead is smoothed
//   u_eyeOpening[5]   the face's eye openings from its landmarks (see
//                     DeepSmoothRenderer): eye brightening lands only inside
//                     them, dark circles only under the lower lids, whatever
//                     the mesh does on a turned face; [0].zw per eye (A, B)
//                     how far it shows open, as the engine judged it on the
//                     host's frame and followed it (0..1): a closed eye, or
//                     an opening the landmarks put on the skin, gets nothing
// The skin moves toward the blurred surface, which removes blemishes and
// pores, while the finest grain of the frame (finer than the reduced copy)
// stays, so skin never looks painted. Features are kept by how far the
// surface and the grain stand from the reduced copy, softly: a small
// difference (a pore, a blemish) is taken away, a large one (an eye, a
// nostril, the contour) less the larger it is, so the change never switches
// on at a feature's rim. Both masks are black on the mesh boundary. Alpha
// passes through.
// Packed once more with DEEP_SKIN_ONLY as "fs_beauty_deep_smooth_v5_skin":
// the skin alone, for the triangles that lie beyond both eyes' openings and
// the bands under them, where the eye values change nothing (see
// DeepSmoothRenderer).
in vec2 v_texcoord0;
in vec2 v_texcoord1;
flat in vec4 v_skinReferences[3];
out vec4 o_color;
uniform sampler2D s_texColor;
uniform sampler2D s_texColor1;
uniform sampler2D s_texColor2;
uniform sampler2D s_texColor3;
uniform sampler2D s_texColor4;
uniform vec4 u_skinParam;
uniform vec4 u_eyeParam;
uniform vec4 u_lightenSize;
uniform vec4 u_skinOutline[2];
uniform vec4 u_eyeOpening[5];

#include "face_mesh.glsl"
#include "skin_likelihood.glsl"

// Share of the smooth surface at full strength: deeper than the suite.
const float kMaxSmooth = 0.95;
// Share of the finest grain kept on smoothed skin, so it never looks painted.
const float kGrain = 0.2;
// Where the surface's and the grain's differences from the reduced copy
// are taken away most (see softlyKept).
const float kSurfaceKept = 0.034;
const float kGrainKept = 0.1;
// Where the template's lips begin, down the template image (its nose ends
// at 0.508, its lips begin at 0.521).
const float kLipsStart = 0.515;
// The most that eye brightening or the under-eye lift changes a channel.
const float kMostEyeChange = 0.045;

// Inside an eye's lid opening; nothing for an eye open less than a twelfth
// of its width.
float eyeOpening(vec2 e, vec4 across)
{
    return smoothstep(0.08, 0.16, across.w) * insideOpening(e, across);
}

// A difference d weighted softly: all of a small one, half of one as large
// as most, a fifth of one twice as large, so the change never steps.
vec3 softlyKept(vec3 d, float most)
{
    float r = length(d) / most;
    return d / (1.0 + r * r);
}

// The band under the lower lid, from just below it to about half the eye's
// width lower, fading in and out over a fifth of the eye's width and toward
// the corners: a lift of tens of levels needs that much room to show no edge.
float underEye(vec2 e, vec4 across)
{
    float lid = across.z + across.w * sqrt(max(1.0 - e.x * e.x, 0.0));
    float below = e.y - lid;
    return smoothstep(0.0, 0.9, 1.0 - e.x * e.x) * smoothstep(0.02, 0.38, below) *
           (1.0 - smoothstep(0.5, 1.0, below));
}

vec3 screenLift(vec3 c, float amount)
{
    return mix(c, 1.0 - (1.0 - c) * (1.0 - c), amount);
}

void main()
{
    vec4 features = templateMask(s_texColor4, v_texcoord1);
    float region = maskLevel(features.g) * skinWithinOutline(v_texcoord0, u_skinOutline);
#ifdef DEEP_SKIN_ONLY
    if (region <= 0.0) {
#else
    vec2 at = v_texcoord0 * u_eyeOpening[0].xy;
    vec2 eyeA = openingFrame(at, u_eyeOpening[1], u_eyeOpening[2]);
    vec2 eyeB = openingFrame(at, u_eyeOpening[3], u_eyeOpening[4]);
    vec2 shown = clamp(u_eyeOpening[0].zw, 0.0, 1.0);
    float opening = max(eyeOpening(eyeA, u_eyeOpening[2]) * shown.x, eyeOpening(eyeB, u_eyeOpening[4]) * shown.y);
    float band = max(underEye(eyeA, u_eyeOpening[2]), underEye(eyeB, u_eyeOpening[4]));
    if (region <= 0.0 && opening <= 0.0 && band <= 0.0) {
#endif
        // Most of the mesh (its outer frame) is beyond every mask, and the
        // target already holds the frame there (see face_mesh.glsl).
        discard;
    }
    vec4 frame = texture(s_texColor, v_texcoord0);
    vec3 colour = frame.rgb;
    vec3 reduced = texture(s_texColor1, v_texcoord0).rgb;
    vec3 surface = texture(s_texColor2, v_texcoord0).rgb;

    float skinColour = skinOfReferences(surface, v_skinReferences, skinForehead(v_texcoord0, u_skinOutline));
    // The mask's kept brows, eyes and nostrils follow the landmarks, which on
    // a turned face can lie on the cheek beside them: there they keep only
    // what is not the face's own skin colour (brows, eyes and nostrils never
    // are). The lips, below the template's nose, stay kept as painted: pale
    // lips come near the skin's colour.
    float aboveLips = 1.0 - smoothstep(kLipsStart - 0.015, kLipsStart, v_texcoord1.y);
    float kept = maskLevel(features.r) * (1.0 - skinColour * aboveLips);
    float skin = clamp(u_skinParam.x, 0.0, 1.0) * region * skinColour * (1.0 - kept);
    // colour + kMaxSmooth * (surface - reduced - (1 - kGrain) * grain), each
    // difference kept softly where it is large.
    vec3 change = softlyKept(surface - reduced, kSurfaceKept) - (1.0 - kGrain) * softlyKept(colour - reduced, kGrainKept);
    colour += change * (skin * kMaxSmooth);

#ifndef DEEP_SKIN_ONLY
    float bright = clamp(u_eyeParam.x, 0.0, 0.15) * opening;
    if (bright > 0.0) {
        // Lift and a little local contrast, one pixel of the 480 reference around.
        vec2 px = 1.0 / max(u_lightenSize.xy, vec2(1.0));
        vec3 around = 0.25 * (texture(s_texColor, v_texcoord0 + vec2(px.x, 0.0)).rgb +
                              texture(s_texColor, v_texcoord0 - vec2(px.x, 0.0)).rgb +
                              texture(s_texColor, v_texcoord0 + vec2(0.0, px.y)).rgb +
                              texture(s_texColor, v_texcoord0 - vec2(0.0, px.y)).rgb);
        vec3 lifted = screenLift(colour, bright * 2.5) + (frame.rgb - around) * bright * 1.5;
        colour = limitedChange(colour, lifted, kMostEyeChange);
    }
    float under = clamp(u_eyeParam.y, 0.0, 1.0) * band;
    if (under > 0.0) {
        // Darker pixels are lifted more; the bluish cast of dark circles
        // is warmed a little toward skin.
        float dark = 1.0 - smoothstep(0.35, 0.75, luma(colour));
        vec3 lifted = screenLift(colour, under * (0.2 + 0.3 * dark)) + under * dark * vec3(0.012, 0.004, -0.01);
        colour = limitedChange(colour, lifted, kMostEyeChange);
    }
#endif
    o_color = vec4(clamp(colour, 0.0, 1.0), frame.a);
}
