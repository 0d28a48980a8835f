// Reshape sliders, one face: the face's displacement, times the face's
// weight, which the pass's blending adds to the map so far (see
// displacement_map.glsl). Displacements move
// image content: the content at crop point p is drawn at p + d(p). Every
// change is a smooth local warp (a shift or a scaling inside a radius, fading
// out with bump()), sized by the face's own measures and laid along the face's
// own axes, so faces far apart do not affect each other, nothing further than
// about one face width from the face moves, and each slider leaves the
// features it does not name nearly still; the gains keep each warp's slope
// well below 1, so the sum stays free of folds.
//
// u_param1.x: 0 on the frame's first slider pass, 1 on later ones (the
//   blending adds the passes up, so the map so far is not read);
//   y: the face's weight, 1 while it is tracked, fading to 0 after it is lost.
// u_param2: sin and cos of the eye line's angle (radians, image axes, y down),
//   then the map's width and height.
// u_param3: pitch, yaw (radians), eye line angle; unused beyond u_param2.
// u_posV, u_paramV: face measures and slider values, slots and scales named
//   in reshape_slots.glsl.
in vec2 v_texcoord0;
out vec4 o_color;
uniform vec4 u_param1;
uniform vec4 u_param2;
uniform vec4 u_param3;
uniform vec4 u_posV[23];
uniform vec4 u_paramV[6];

#include "displacement_map.glsl"
#include "reshape_slots.glsl"

float posV(int i) { return u_posV[i / 4][i % 4]; }
vec2 posV2(int i) { return vec2(posV(i), posV(i + 1)); }
float paramV(int i) { return u_paramV[i / 4][i % 4]; }

vec2 p;
// The face's axes: e along the eye line toward side B, n toward the chin.
vec2 e;
vec2 n;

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

// A bump about c in the face's axes: radius across along e, up toward the
// forehead and down toward the chin along n, so a warp can stop short of a
// neighbouring feature.
float bumpAxes(vec2 c, float across, float up, float down)
{
    vec2 v = p - c;
    float along = dot(v, n);
    return bump(length(vec2(dot(v, e) / across, along / (along < 0.0 ? up : down))));
}

// Distance from p to the segment a-b.
float segmentDistance(vec2 a, vec2 b)
{
    vec2 ab = b - a;
    float t = clamp(dot(p - a, ab) / max(dot(ab, ab), 1e-12), 0.0, 1.0);
    return length(p - a - ab * t);
}

void main()
{
    p = mapTexelToCrop(v_texcoord0, u_param2.zw);
    float face = posV(kPosFaceWidth);
    e = vec2(u_param2.y, u_param2.x);
    n = vec2(-e.y, e.x);
    vec2 eyeA = posV2(kPosEyeACentre);
    vec2 eyeB = posV2(kPosEyeBCentre);
    vec2 mouth = posV2(kPosMouthCentre);
    // Every warp below reaches less than a face width from the face's centre
    // (between the eyes and the chin): texels beyond add nothing.
    vec2 centre = mix(0.5 * (eyeA + eyeB), mouth, 0.5);
    if (length(p - centre) > kSliderReach * face) {
        o_color = vec4(0.0);
        return;
    }

    // The host's values: 0..1 or -1..1.
    float slim = paramV(kSlotSlim) / kScaleSlim;
    float vJaw = paramV(kSlotVJaw) / kScaleVJaw;
    float chin = paramV(kSlotChin) / kScaleChin;
    float forehead = paramV(kSlotForehead) / (paramV(kSlotForehead) > 0.0 ? kScaleForehead : kScaleForeheadLower);
    float eyeSize = paramV(kSlotEyeSize) / kScaleEyeSize;
    float eyeDistance = paramV(kSlotEyeDistance) / kScaleEyeDistance;
    float noseWidth = paramV(kSlotNoseWidth) / kScaleNoseWidth;
    float noseLength = paramV(kSlotNoseLength) / kScaleNoseLength;
    float noseTip = paramV(kSlotNoseTip) / kScaleNoseTip;
    float mouthSize = paramV(kSlotMouthSize) / kScaleMouthSize;
    float mouthHeight = paramV(kSlotMouthHeight) / kScaleMouthHeight;

    vec2 noseLower = posV2(kPosNoseLower);
    vec2 chinPoint = noseLower + n * posV(kPosChinToNose);
    float mouthWidth = 3.0 * posV(kPosMouthThird);
    // How far below the nose's lower edge the mouth's centre lies.
    float noseToMouth = max(dot(mouth - noseLower, n), 0.05 * face);
    vec2 jawA = posV2(kPosJawA);
    vec2 jawB = posV2(kPosJawB);
    vec2 cheekA = mix(posV2(kPosUpperContourA), jawA, 0.55);
    vec2 cheekB = mix(posV2(kPosUpperContourB), jawB, 0.55);
    vec2 brows = 0.5 * (posV2(kPosBrowACentre) + posV2(kPosBrowBCentre));

    vec2 d = vec2(0.0);
    // Face slimming: cheeks and jaw toward the face axis; the mouth keeps its
    // width.
    vec2 inward = e * (0.04 * face * slim);
    vec2 slimming = shiftAround(cheekA, 0.35 * face, inward) + shiftAround(jawA, 0.35 * face, inward);
    slimming -= shiftAround(cheekB, 0.35 * face, inward) + shiftAround(jawB, 0.35 * face, inward);
    vec2 cornerA = posV2(kPosMouthCornerA);
    vec2 cornerB = posV2(kPosMouthCornerB);
    d += slimming * (1.0 - bump(segmentDistance(cornerA, cornerB) / (0.22 * face)));
    // V-shaped jaw: the lower jaw toward the chin, a little upward.
    vec2 vA = mix(jawA, chinPoint, 0.5);
    vec2 vB = mix(jawB, chinPoint, 0.5);
    vec2 up = -n * (0.012 * face * vJaw);
    d += shiftAround(vA, 0.28 * face, e * (0.035 * face * vJaw) + up);
    d += shiftAround(vB, 0.28 * face, -e * (0.035 * face * vJaw) + up);
    // Chin length: the chin down (longer) or up.
    d += shiftAround(chinPoint + n * (0.03 * face), 0.3 * face, n * (0.07 * face * chin));
    // Forehead height: the top of the forehead up (higher) or down, anchored on
    // the face's own axis above the brows, fading out before the brows.
    float browsToTop = 0.4 * face;
    d += -n * (0.06 * face * forehead) * bumpAxes(brows - n * browsToTop, 0.55 * face, 0.5 * face, 0.9 * browsToTop);
    // Eye size about each eye's centre, eye distance along the eye line.
    d += scaleAround(eyeA, 1.2 * posV(kPosEyeAWidth), 0.2 * eyeSize)
       + scaleAround(eyeB, 1.2 * posV(kPosEyeBWidth), 0.2 * eyeSize);
    d += shiftAround(eyeA, 1.1 * posV(kPosEyeAWidth), -e * (0.035 * face * eyeDistance));
    d += shiftAround(eyeB, 1.1 * posV(kPosEyeBWidth), e * (0.035 * face * eyeDistance));
    // Nose width across the face, nose length along it (the nose's lower edge
    // down or up, the lip left in place), nose tip about itself.
    float noseWide = posV(kPosNoseWidth);
    d += scaleAlong(posV2(kPosNoseSides), 1.3 * noseWide, -0.28 * noseWidth, e);
    d += n * (0.03 * face * noseLength)
       * bumpAxes(noseLower, 1.1 * noseWide, 1.1 * posV(kPosNoseLength), 0.55 * noseToMouth);
    d += scaleAround(posV2(kPosNoseTip), 0.9 * noseWide, 0.2 * noseTip);
    // Mouth size about its centre, mouth height (nose to mouth) along the
    // face; neither reaches the nose.
    float mouthBump = bumpAxes(mouth, 0.85 * mouthWidth, 0.9 * noseToMouth, 0.6 * mouthWidth);
    d += (p - mouth) * (0.18 * mouthSize * mouthBump);
    d += n * (0.03 * face * mouthHeight)
       * bumpAxes(mouth, 0.8 * mouthWidth, 0.9 * noseToMouth, 0.8 * mouthWidth);

    o_color = encodeDisplacement(u_param1.y * d);
}
