// Wrinkle smoothing, drawn over one face's mesh on a copy of the frame.
//   s_texColor   the frame (or the previous face's result), full size; read
//                at the pixel drawn only, so where the driver lets a stage
//                read the target (PIXEL_FETCH, packed as
//                "fs_beauty_wrinkle_fetch") the pixel is read from the
//                target itself, which holds the very same colour
//   s_texColor1  the surroundings of every texel of the reduced copy of the
//                frame (shorter side 360), see fs_beauty_wrinkle_ring
//   s_texColor2  wrinkle mask (template coordinates, grey): forehead, crow's
//                feet, nasolabial folds, under the eyes; black on the mesh
//                boundary
//   u_wrinkleOpacity.x  strength 0..1 (0: untouched)
//   v_skinReferences    the face's own skin colours, read by the vertex
//                       stage around the patches u_skinAt names on the
//                       surroundings (see skin_likelihood.glsl)
//   u_skinOutline[2]    the face's outer bound (see skinWithinOutline):
//                       no hair beside the face or over its forehead is
//                       taken for a line
//   u_eyeOpening[5]     the face's eye openings from its landmarks (see
//                       FaceOffMeshRenderer): the lids, their lash lines
//                       and creases keep their shading, so no lifted arc
//                       rings an eye
// Inside the mask, a pixel darker than its surroundings (a thin line: the
// surroundings are gathered on two rings of the reduced copy, favouring the
// brighter taps so the line itself does not count) is lifted toward them when it is a
// shallow dip on skin; broad shading, which is as dark as its surroundings,
// and deep lines stay. Only the pixel's lightness moves, by a few levels at
// most: its colour stays its own, so no brown of a brow or lash among the
// surroundings tints the skin, and a lifted line leaves no drawn rim.
// Alpha passes through.
#ifdef PIXEL_FETCH
#extension GL_EXT_shader_framebuffer_fetch : require
inout vec4 o_color;
#else
out vec4 o_color;
uniform sampler2D s_texColor;
#endif
in vec2 v_texcoord0;
in vec2 v_texcoord1;
in float v_fade;
flat in vec4 v_skinReferences[3];
uniform sampler2D s_texColor1;
uniform sampler2D s_texColor2;
uniform vec4 u_wrinkleOpacity;
uniform vec4 u_skinOutline[2];
uniform vec4 u_eyeOpening[5];

#include "face_mesh.glsl"
#include "skin_likelihood.glsl"

// Share of the way to the surroundings at full strength: lines soften, the
// face keeps its expression.
const float kMaxLift = 0.8;
// The most a pixel is lifted.
const float kMostLift = 0.045;

// 1 on an eye's opening and the socket around it (the lids, their lash
// lines and the crease: about half the eye's width above and below its
// middle), falling to 0 a quarter of the eye's width further out.
float aroundEye(vec2 e, vec4 across)
{
    vec2 q = vec2(e.x, (e.y - across.z) / (max(across.w, 0.33) + 0.9));
    return across.x == 0.0 && across.y == 0.0 ? 0.0 : 1.0 - smoothstep(1.0, 1.5, length(q));
}

void main()
{
    float strength = clamp(u_wrinkleOpacity.x, 0.0, 1.0) * maskLevel(templateMask(s_texColor2, v_texcoord1).r) * v_fade *
                     skinWithinOutline(v_texcoord0, u_skinOutline);
    if (strength > 0.0) {
        vec2 at = v_texcoord0 * u_eyeOpening[0].xy;
        strength *= 1.0 - max(aroundEye(openingFrame(at, u_eyeOpening[1], u_eyeOpening[2]), u_eyeOpening[2]),
                              aroundEye(openingFrame(at, u_eyeOpening[3], u_eyeOpening[4]), u_eyeOpening[4]));
    }
    if (strength <= 0.0) {
        // The target already holds the frame here (see face_mesh.glsl).
        discard;
    }
#ifdef PIXEL_FETCH
    vec4 frame = o_color;
#else
    vec4 frame = texture(s_texColor, v_texcoord0);
#endif
    vec3 surround = texture(s_texColor1, v_texcoord0).rgb;
    // A wrinkle is a shallow dip on skin: deep dark lines (lashes, hair over
    // the forehead, the edge of a smile) are not lifted.
    float darker = luma(surround) - luma(frame.rgb);
    float dip = smoothstep(0.004, 0.025, darker) * (1.0 - smoothstep(0.08, 0.16, darker));
    float skin = smoothstep(0.05, 0.4, skinOfReferences(surround, v_skinReferences, skinForehead(v_texcoord0, u_skinOutline)));
    float lift = kMaxLift * strength * dip * skin;
    float raise = min(darker * lift, kMostLift);
    o_color = vec4(clamp(frame.rgb + raise, 0.0, 1.0), frame.a);
}
