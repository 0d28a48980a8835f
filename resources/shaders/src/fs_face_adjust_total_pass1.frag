// Reshape sliders, one face: adds the face's displacement to the slider map
// (see displacement_map.glsl). Displacements move image content: the content
// at crop point p is drawn at p + d(p). Every change is a smooth local warp
// (a shift or a scaling inside a radius, fading out with bump()), sized by the
// face's own measures, so faces far apart do not affect each other and
// nothing further than about one face width from the face moves; the gains
// keep each warp's slope well below 1, so the sum stays free of folds.
//
// u_param1.x: 0 on the frame's first slider pass (s_texColor is then
//   undefined and ignored), 1 on later ones (s_texColor is the map so far).
// u_param2: sin and cos of the eye line's angle (radians, image axes, y down),
//   then the map's width and height (65).
// u_param3: pitch, yaw (radians), eye line angle; unused beyond u_param2.
// u_posV: 92 face measures in crop fractions (x and y over the crop side):
//   [0] eye A width, [2..3] eye A centre, [4] eye B width, [6..7] eye B
//   centre, [11] nose length, [16..17] nose tip, [18] nose width, [20..21]
//   middle of the nose's lower edge, [22..23] mouth centre, [26] a third of
//   the mouth width, [30..31], [32..33] jaw A and B, [43] chin to nose,
//   [52] face width, [64..65] between the nose sides, [69] upper face height,
//   [70..71] forehead top, [84..85], [90..91] upper contour points 1 and 17.
// u_paramV: 23 slider values, each scaled by its fixed factor; undone below
//   to the host's ranges (0 is neutral for every slider).
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;
uniform vec4 u_param1;
uniform vec4 u_param2;
uniform vec4 u_param3;
uniform vec4 u_posV[23];
uniform vec4 u_paramV[6];

#include "displacement_map.glsl"

float posV(int i) { return u_posV[i / 4][i % 4]; }
vec2 posV2(int i) { return vec2(posV(i), posV(i + 1)); }
float paramV(int i) { return u_paramV[i / 4][i % 4]; }

vec2 p;

// Content within radius r of c shifted by v.
vec2 shiftAround(vec2 c, float r, vec2 v)
{
    return v * bump(length(p - c) / r);
}

// Content within radius r of c scaled about c by 1 + k (k > 0 enlarges).
vec2 scaleAround(vec2 c, float r, float k)
{
    return (p - c) * (k * bump(length(p - c) / r));
}

// The same along the axis a only.
vec2 scaleAlong(vec2 c, float r, float k, vec2 a)
{
    return a * (dot(p - c, a) * k * bump(length(p - c) / r));
}

void main()
{
    p = mapTexelToCrop(v_texcoord0, u_param2.zw);
    vec2 d = u_param1.x > 0.5 ? decodeDisplacement(texture(s_texColor, v_texcoord0)) : vec2(0.0);
    float face = posV(52);
    // Every warp below reaches less than a face width from the face's centre
    // (between the eyes and the chin): texels beyond keep the map as it is.
    vec2 centre = mix(0.5 * (posV2(2) + posV2(6)), posV2(22), 0.5);
    if (length(p - centre) > 1.5 * face) {
        o_color = encodeDisplacement(d);
        return;
    }

    // The host's values: 0..1 or -1..1 (the factors of the table undone; mouth
    // size and mouth height reach the table with their sign flipped).
    float slim = paramV(19) / 0.069;
    float vJaw = paramV(20) / 0.09775;
    float chin = paramV(15);
    float forehead = paramV(21) > 0.0 ? paramV(21) / 3.0 : paramV(21) / 2.0;
    float eyeSize = paramV(4) / 0.56;
    float eyeDistance = paramV(3) / 0.1;
    float noseWidth = paramV(5) / 0.6;
    float noseLength = paramV(6);
    float noseTip = paramV(8) / 0.8;
    float mouthSize = -paramV(10) / 0.3;
    float mouthHeight = -paramV(12) / 0.8;

    // The face's axes: e along the eye line toward side B, n toward the chin.
    vec2 e = vec2(u_param2.y, u_param2.x);
    vec2 n = vec2(-e.y, e.x);
    vec2 eyeA = posV2(2);
    vec2 eyeB = posV2(6);
    vec2 noseLower = posV2(20);
    vec2 chinPoint = noseLower + n * posV(43);
    vec2 mouth = posV2(22);
    float mouthWidth = 3.0 * posV(26);
    vec2 jawA = posV2(30);
    vec2 jawB = posV2(32);
    vec2 cheekA = mix(posV2(84), jawA, 0.55);
    vec2 cheekB = mix(posV2(90), jawB, 0.55);

    // Face slimming: cheeks and jaw toward the face axis.
    vec2 inward = e * (0.04 * face * slim);
    d += shiftAround(cheekA, 0.35 * face, inward) + shiftAround(jawA, 0.35 * face, inward);
    d -= shiftAround(cheekB, 0.35 * face, inward) + shiftAround(jawB, 0.35 * face, inward);
    // V-shaped jaw: the lower jaw toward the chin, a little upward.
    vec2 vA = mix(jawA, chinPoint, 0.5);
    vec2 vB = mix(jawB, chinPoint, 0.5);
    vec2 up = -n * (0.012 * face * vJaw);
    d += shiftAround(vA, 0.28 * face, e * (0.035 * face * vJaw) + up);
    d += shiftAround(vB, 0.28 * face, -e * (0.035 * face * vJaw) + up);
    // Chin length: the chin down (longer) or up.
    d += shiftAround(chinPoint + n * (0.03 * face), 0.3 * face, n * (0.07 * face * chin));
    // Forehead height: the top of the forehead up (higher) or down.
    d += shiftAround(posV2(70), 0.5 * face, -n * (0.06 * face * forehead));
    // Eye size about each eye's centre, eye distance along the eye line.
    d += scaleAround(eyeA, posV(0), 0.22 * eyeSize) + scaleAround(eyeB, posV(4), 0.22 * eyeSize);
    d += shiftAround(eyeA, 1.1 * posV(0), -e * (0.035 * face * eyeDistance));
    d += shiftAround(eyeB, 1.1 * posV(4), e * (0.035 * face * eyeDistance));
    // Nose width across the face, nose length along it, nose tip about itself.
    d += scaleAlong(posV2(64), 1.3 * posV(18), -0.28 * noseWidth, e);
    d += shiftAround(noseLower, 1.1 * posV(11), n * (0.035 * face * noseLength));
    d += scaleAround(posV2(16), 0.9 * posV(18), 0.2 * noseTip);
    // Mouth size about its centre, mouth height (nose to mouth) along the face.
    d += scaleAround(mouth, 0.85 * mouthWidth, 0.18 * mouthSize);
    d += shiftAround(mouth, 0.8 * mouthWidth, n * (0.03 * face * mouthHeight));

    o_color = encodeDisplacement(d);
}
