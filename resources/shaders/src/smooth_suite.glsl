// What the smoothing suite's strengths make of its fades, shared by its
// stages: the vertex stage works it out once (suiteStrengths) and the
// fragment stage reads it.
//
// Spread of the neighbourhood's colour differences (luma and weighted red,
// relative to the neighbourhood's level) over which smoothing fades out: a
// pore keeps it low, a lash line, lid crease or lip edge anywhere in reach
// raises it. Full strength lets the fade end kEdgeWiden later. Where the
// gates trust the faces' landmarks (suiteLeniency), the eyes, mouth and
// nose are kept by their places (skinInFrame, suiteNoseHold), so the colour
// alone needs to keep only what stands out of the skin's own texture: the
// fade starts at kFacesEdgeLow and ends kFacesEdgeHigh (a sharp picture's
// skin raises the spread past kEdgeLow on a pore-rich cheek, beside a
// smile's fold or near a painted spot).
const float kEdgeLow = 0.06;
const float kEdgeHigh = 0.11;
const float kFacesEdgeLow = 0.13;
const float kFacesEdgeHigh = 0.21;
const float kEdgeWiden = 0.07;
// Smoothing fades in as the taps alike (their weights, of 8.5) rise from
// kAlikeFrom over kAlikeSpan; where the gates trust the landmarks, from
// kFacesAlikeFrom over kFacesAlikeSpan (a tap beyond a fold or a spot
// leaves the others).
const float kAlikeFrom = 1.0;
const float kAlikeSpan = 3.0;
const float kFacesAlikeFrom = 0.5;
const float kFacesAlikeSpan = 2.0;
// Where the gates trust the landmarks, a pixel standing out of the smoothed
// colour by up to kFacesSpreadGrain times the neighbourhood's spread is the
// skin's own texture, however sharp the picture (see kGrain).
const float kFacesSpreadGrain = 1.414;
// Grain (luma difference to the smoothed colour, relative as the
// differences) that smoothing takes whole: a pixel standing out further is a
// feature (a soft face's nostril, the highlight on its nose tip, the lower
// edge of its nose) and is moved by (kGrain / its difference) squared of
// that, so its contrast fades smoothly and never flips into specks. Above
// half strength the grain grows, to 1 + kGrainWiden times at full strength.
const float kGrain = 0.045;
const float kGrainWiden = 0.5;
// A soft or blurred face (its skin's grain, measured on its cheeks and
// forehead, below kGrainTypical) shows its features with less contrast: the
// grain shrinks with the faces' own, down to kGrainSoftest of it, so that
// their nose and lips stand out of it as a sharper face's do.
const float kGrainTypical = 0.02;
const float kGrainSoftest = 0.65;
// Share of the smoothed colour at full strength: a little of the skin's own
// texture stays, so it never looks painted.
const float kMaxSmooth = 0.95;
// Gain on the fine detail at full sharpening.
const float kSharpen = 0.8;

// How far the gates may trust the faces' landmarks, 0..1, from the faces'
// grain (SkinPatch; 0 where no face is known, the same in every draw of a
// frame): fully on faces of typical or soft grain (up to kLenientGrain),
// not at all without faces or on a grainy picture (kStrictGrain and more:
// coarse skin or sensor noise, which the strict gates already smooth as
// deep as a user expects). A sharp portrait's pores (grain about 0.06) get
// a fifth of it: enough that half strength takes a clear share of them, not
// so much that full strength goes deeper than deep skin.
const float kLenientGrain = 0.03;
const float kStrictGrain = 0.0675;
float suiteLeniency(float facesGrain)
{
    return facesGrain > 0.0 ? clamp((kStrictGrain - facesGrain) * (1.0 / (kStrictGrain - kLenientGrain)), 0.0, 1.0)
                            : 0.0;
}

// For strengths 0..1 (smoothing, tone, sharpening), the faces' grain
// (SkinPatch; 0 where no face is known, which keeps kGrain) and the
// leniency (suiteLeniency): the share of the smoothed colour where
// everything allows it (x), the slope of the spread's fade (y), the grain
// squared (z) and the gain on the fine detail (w). Low strengths already act
// clearly, higher ones keep a little texture.
vec4 suiteStrengths(vec3 strength, float facesGrain, float lenient)
{
    float soft = facesGrain > 0.0 ? clamp(facesGrain * (1.0 / kGrainTypical), kGrainSoftest, 1.0) : 1.0;
    float grain = kGrain * soft * (1.0 + kGrainWiden * max(strength.x - 0.5, 0.0));
    float low = mix(kEdgeLow, kFacesEdgeLow, lenient), high = mix(kEdgeHigh, kFacesEdgeHigh, lenient);
    return vec4(strength.x * (2.0 - strength.x) * kMaxSmooth, 1.0 / (high + kEdgeWiden * strength.x * strength.x - low),
                grain * grain, strength.z * kSharpen);
}

// The gates' terms for a leniency: where the spread's fade starts (x), the
// taps alike from which smoothing fades in (y) and the slope of that (z),
// and the share of the spread squared that counts as grain (w).
vec4 suiteGates(float lenient)
{
    return mix(vec4(kEdgeLow, kAlikeFrom, 1.0 / kAlikeSpan, 0.0),
               vec4(kFacesEdgeLow, kFacesAlikeFrom, 1.0 / kFacesAlikeSpan, kFacesSpreadGrain * kFacesSpreadGrain),
               lenient);
}

// How much smoothing holds back on the faces' noses, 0..1, from each face's
// U and V (skinAcrossAffine, skinUpAffine): nose[0] to nose[3] the scale
// and offset that make the nose's ellipse's coordinates of U and V, times
// the root of its ramp nose[4]: X = U * [0] + [1], Y = V * [2] + [3]
// (SkinReference::uniform); the hold is [4] - X² - Y², full well inside
// the ellipse, none beyond it, and none in a lane past the faces ([4] 0).
float suiteNoseHold(SkinLanes across, SkinLanes up, vec4 nose[5])
{
    SkinLanes x = across * skinLanes(nose[0]) + skinLanes(nose[1]);
    SkinLanes y = up * skinLanes(nose[2]) + skinLanes(nose[3]);
    return clamp(skinMaxLane(skinLanes(nose[4]) - (x * x + y * y)), 0.0, 1.0);
}

// U as tone's bound reads it, from each face's U (skinAcrossAffine) and the
// rows of its sides (SkinReference::uniform): on a side whose outer cheek
// is lined (strands of hair hanging over it inside the tracker's contour),
// U grows by sides[0] on side A (U below 0) and sides[1] on side B, so the
// bound lies further in there; 0 leaves the bound where it is.
SkinLanes suiteToneAcross(SkinLanes across, vec4 sides[2])
{
    return across + max(across, 0.0) * skinLanes(sides[1]) + min(across, 0.0) * skinLanes(sides[0]);
}
