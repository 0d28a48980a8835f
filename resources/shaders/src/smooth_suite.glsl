// What the smoothing suite's strengths make of its fades, shared by its
// stages: the vertex stage works it out once (suiteStrengths) and the
// fragment stage reads it.
//
// Spread of the neighbourhood's colour differences (luma and weighted red,
// relative to the neighbourhood's level) over which smoothing fades out: a
// pore keeps it low, a lash line, lid crease or lip edge anywhere in reach
// raises it. Full strength lets the fade end kEdgeWiden later.
const float kEdgeLow = 0.06;
const float kEdgeHigh = 0.11;
const float kEdgeWiden = 0.07;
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

// For strengths 0..1 (smoothing, tone, sharpening) and the faces' grain
// (SkinPatch; 0 where no face is known, which keeps kGrain): the share of the
// smoothed colour where everything allows it (x), the slope of the spread's
// fade (y), the grain squared (z) and the gain on the fine detail (w). Low
// strengths already act clearly, higher ones keep a little texture.
vec4 suiteStrengths(vec3 strength, float facesGrain)
{
    float soft = facesGrain > 0.0 ? clamp(facesGrain * (1.0 / kGrainTypical), kGrainSoftest, 1.0) : 1.0;
    float grain = kGrain * soft * (1.0 + kGrainWiden * max(strength.x - 0.5, 0.0));
    return vec4(strength.x * (2.0 - strength.x) * kMaxSmooth,
                1.0 / (kEdgeHigh + kEdgeWiden * strength.x * strength.x - kEdgeLow), grain * grain,
                strength.z * kSharpen);
}
