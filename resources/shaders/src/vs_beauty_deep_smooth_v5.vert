// Deep smoothing: the face mesh, as the shared face-mesh stage describes,
// with the face's skin references and whether each eye's opening shows an
// eye (the same for every pixel of the face: read here once per vertex, not
// per pixel; see fs_beauty_deep_smooth_v5). The engine judges the eyes on
// the host's frame and follows them over frames, steady under tracker
// noise; a face it did not judge has its eyes judged here.
#include "face_mesh_vertex.glsl"

uniform sampler2D s_texColor;
uniform sampler2D s_texColor2;
uniform vec4 u_skinAt[2];
uniform vec4 u_eyeParam;
uniform vec4 u_eyeOpening[5];
flat out vec4 v_skinReferences[3];
flat out vec2 v_eyeShown;

#include "skin_likelihood.glsl"

// How clearly the opening of an eye (its frame as face_mesh.glsl's
// openingFrame reads it) shows an open eye, 0..1. Along the opening, from
// corner to corner, the iris is darker than the white on both of its sides
// by a good part of the skin's level (the darkest step sought between the
// corners, where the lashes meet); a closed eye (lashes, liner, a painted
// or bare lid) or an opening that the landmarks put on the skin beside the
// eye darkens at most toward one end. Judged on green, in which a pupil
// that the flash turned red stays dark. level is the skin's luma.
float eyeShown(vec4 axes, vec4 across, float level)
{
    float halfWidth2 = 1.0 / max(dot(axes.zw, axes.zw), 1e-12);
    if (across.w <= 0.0 || halfWidth2 < 1.0) {
        return 0.0;
    }
    // The brightest of three rows across the opening, per step along it.
    float profile[17];
    float darkest = 2.0;
    int at = 0;
    for (int i = 0; i < 17; ++i) {
        float brightest = 0.0;
        for (int r = -1; r <= 1; ++r) {
            vec2 e = vec2(float(i - 8) * 0.1, across.z + float(r) * 0.5 * across.w);
            vec2 pixel = axes.xy + (e.x * axes.zw + e.y * across.xy) * halfWidth2;
            brightest = max(brightest, texture(s_texColor, pixel / u_eyeOpening[0].xy).g);
        }
        profile[i] = brightest;
        // The iris lies between the corners, where the lashes meet.
        if (i >= 3 && i <= 13 && brightest < darkest) {
            darkest = brightest;
            at = i;
        }
    }
    float before = 0.0, after = 0.0;
    for (int i = 0; i < 17; ++i) {
        before = i <= at ? max(before, profile[i]) : before;
        after = i >= at ? max(after, profile[i]) : after;
    }
    return smoothstep(0.14, 0.2, (min(before, after) - darkest) / level);
}

void main()
{
    v_texcoord0 = a_texcoord0;
    v_texcoord1 = a_texcoord1;
    v_fade = meshFade();
    skinReferences(s_texColor2, u_skinAt, 1.5 / vec2(textureSize(s_texColor2, 0)), v_skinReferences);
    // Judged on the host's frame and followed over frames where the engine
    // could (u_eyeOpening[0].zw, 0..1), here from this frame otherwise (-1).
    v_eyeShown = u_eyeOpening[0].z >= 0.0 ? u_eyeOpening[0].zw : vec2(0.0);
    if (u_eyeParam.x > 0.0 && u_eyeOpening[0].z < 0.0) {
        // The skin's level: the brightest of the patches that count.
        float level = 0.04;
        for (int i = 0; i < 3; ++i) {
            level = max(level, v_skinReferences[i].w / max(v_skinReferences[i].x, 1e-3));
        }
        v_eyeShown = vec2(eyeShown(u_eyeOpening[1], u_eyeOpening[2], level),
                          eyeShown(u_eyeOpening[3], u_eyeOpening[4], level));
    }
    gl_Position = vec4(a_position, 0.0, 1.0);
}
