// Smoothing suite: edge-preserving skin smoothing (u_adjustParams.x), skin
// toning through the colour table on s_texColor1 (.y) and sharpening of fine
// detail (.z), each strength clamped to 0..1; at 0 each one leaves the frame
// exactly as it is. Smoothing and toning act on skin, judged once per pixel
// against the faces' skin colour near the faces (u_skinColor, see
// skin_likelihood.glsl; the vertex stage passes on v_skinNear, v_skinRed,
// v_skinAcross and v_skinUp), and smoothing holds back on each face's nose
// (u_skinNose, see suiteNoseHold); tone's bound may lie further in on a
// face's side (u_skinSides, see suiteToneAcross). The taps' offsets come from the vertex
// stage (v_taps, from u_size there), and so does what the strengths and the
// faces' landmarks make of the fades and gates (v_strengths, v_gates, see
// smooth_suite.glsl). Alpha passes through.
// The chain's colour table may follow in this same pass (the table pass
// folded in): the result, rounded to 8 bits (half to even) as a target of
// its own would hold it, through the table on s_texColor2, blended by u_lutParams.x
// (0..1, 0 = no table), exactly as the table's own pass does.
in vec4 v_skinNear;
in vec4 v_skinRed;
in vec4 v_skinAcross;
in vec4 v_skinUp;
flat in ivec4 v_taps;
flat in vec4 v_strengths;
flat in vec4 v_gates;
out vec4 o_color;
uniform sampler2D s_texColor;
uniform sampler2D s_texColor1;
uniform vec4 u_adjustParams;
uniform vec4 u_skinColor[28];
uniform vec4 u_skinNose[5];
uniform vec4 u_skinSides[2];
uniform sampler2D s_texColor2;
uniform vec4 u_lutParams;

#include "lut_lookup.glsl"
#include "skin_likelihood.glsl"
#include "smooth_suite.glsl"

// Weight of the red difference (BT.601 Cr) beside luma in every colour
// difference: lips and lid rims part from the skin around them more in
// redness than in brightness.
const float kChroma = 3.0;
// Colour difference (luma and weighted red, 0..1) at which a tap stops
// counting, on a neighbourhood of level kRangeLevel: pores and freckles lie
// well below it, the edges of eyes, brows, lips and hair above it. Darker
// neighbourhoods count differences against their level (down to a share
// kMaxRelative of it), so a dim, soft face keeps its nose and lips.
const float kRange = 0.145;
const float kRangeLevel = 0.6;
const float kMaxRelative = 2.5;
// Share of smoothing a face's nose holds back where its hold is full: its
// wings, nostrils and lower edge stand out of a soft face's skin no more than
// the skin's own blotches do, so only their place keeps them.
const float kNoseHold = 0.95;

void main()
{
    vec3 strength = clamp(u_adjustParams.xyz, 0.0, 1.0);
    ivec2 size = textureSize(s_texColor, 0);
    // The target has the frame's size: the centre is the pixel drawn, read
    // unfiltered.
    ivec2 at = ivec2(gl_FragCoord.xy);
    vec4 centre = texelFetch(s_texColor, at, 0);
    vec3 colour = centre.rgb;
    vec3 result = colour;
#ifdef SUITE_VARIANT
    // A variant packed for one combination of active strengths (see the
    // renderer): the blocks it has no strength for are compiled out, while a
    // branch on uniforms costs as much as the work it skips on llvmpipe.
    const bool smoothing = SUITE_SMOOTH != 0;
    const bool sharpening = SUITE_SHARPEN != 0;
    const bool toning = SUITE_TONE != 0;
    const bool tabling = SUITE_TABLE != 0;
#else
    // A strength at 0 skips its block.
    bool smoothing = strength.x > 0.0;
    bool sharpening = strength.z > 0.0;
    bool toning = strength.y > 0.0;
    bool tabling = u_lutParams.x > 0.0;
#endif
    // Skin is judged only for the strengths that act on it; the taps are
    // read whenever smoothing or sharpening needs them, and then feather the
    // skin's judgement too. Tone alone reads the outer pinwheel, for the
    // skin's hue only: judged on fewer taps, the tone would follow the blocks
    // of compressed chroma.
    bool filtering = smoothing || sharpening;
    // The colour whose hue skin is judged on: the mean of the taps read,
    // so the skin's edge is feathered over the ring's radius.
    vec3 judged = colour;
    vec3 i0, i1, i2, i3, o0, o1, o2, o3;
    if (filtering || toning) {
        // Up to eight taps read unfiltered at whole pixels in two pinwheels (offsets
        // from the vertex stage) around the centre, or, within the outer
        // ring's radius of the frame's edge, around the nearest pixel that
        // keeps the whole ring on the frame.
        ivec2 outA = v_taps.zw;
        ivec2 outB = ivec2(-outA.y, outA.x);
        ivec2 ring = clamp(at, ivec2(outA.x), size - 1 - outA.x);
        o0 = texelFetch(s_texColor, ring + outA, 0).rgb;
        o1 = texelFetch(s_texColor, ring - outA, 0).rgb;
        o2 = texelFetch(s_texColor, ring + outB, 0).rgb;
        o3 = texelFetch(s_texColor, ring - outB, 0).rgb;
        judged = (colour + o0 + o1 + o2 + o3) * 0.2;
        if (filtering) {
            ivec2 inA = v_taps.xy;
            ivec2 inB = ivec2(-inA.y, inA.x);
            i0 = texelFetch(s_texColor, ring + inA, 0).rgb;
            i1 = texelFetch(s_texColor, ring - inA, 0).rgb;
            i2 = texelFetch(s_texColor, ring + inB, 0).rgb;
            i3 = texelFetch(s_texColor, ring - inB, 0).rgb;
            judged = (colour + i0 + i1 + i2 + i3 + o0 + o1 + o2 + o3) * (1.0 / 9.0);
        }
    }
    // Skin, for tone (x) and smoothing (y).
    vec2 skin = vec2(0.0);
    if (smoothing || toning) {
#ifdef SKIN_BROAD
        SkinLanes toneAcross = skinLanes(v_skinAcross);
#else
        SkinLanes toneAcross = suiteToneAcross(skinLanes(v_skinAcross), u_skinSides);
#endif
        skin = skinInFrame(colour, judged, vec2(at) + 0.5, v_skinNear, v_skinRed, v_skinAcross, v_skinUp,
                           toneAcross, u_skinColor);
    }

    // The inner pinwheel's mean: the reference of every difference (a noisy
    // centre would otherwise keep itself) and the base that sharpening lifts
    // the detail from.
    vec3 inner = (colour + i0 + i1 + i2 + i3) * 0.2;
    float amount = 0.0;
    if (smoothing) {

        // Squared differences to the reference, in units of kRange at the
        // neighbourhood's level. Each tap's luma is read once; its red
        // difference (BT.601 Cr, 0.713 (red - luma)) follows from it.
        const vec3 kLumaWeights = vec3(0.299, 0.587, 0.114);
        vec4 yi = vec4(dot(i0, kLumaWeights), dot(i1, kLumaWeights), dot(i2, kLumaWeights), dot(i3, kLumaWeights));
        vec4 yo = vec4(dot(o0, kLumaWeights), dot(o1, kLumaWeights), dot(o2, kLumaWeights), dot(o3, kLumaWeights));
        float yc = dot(colour, kLumaWeights);
        float level = (yc + dot(yi, vec4(1.0))) * 0.2;
        float relative = clamp(kRangeLevel / max(level, 1e-3), 1.0, kMaxRelative);
        float toLuma = relative / kRange;
        float toRed = toLuma * kChroma * 0.713;
        float redRef = inner.r - level;
        vec4 li = (yi - level) * toLuma;
        vec4 lo = (yo - level) * toLuma;
        vec4 ri = (vec4(i0.r, i1.r, i2.r, i3.r) - yi - redRef) * toRed;
        vec4 ro = (vec4(o0.r, o1.r, o2.r, o3.r) - yo - redRef) * toRed;
        vec4 ei = li * li + ri * ri;
        vec4 eo = lo * lo + ro * ro;
        float lc = (yc - level) * toLuma;

        // Each tap counts by a smooth fall from 1 at no difference to 0 at
        // kRange, so nothing crosses an edge; the centre counts half.
        vec4 wi = max(1.0 - ei, 0.0);
        vec4 wo = max(1.0 - eo, 0.0);
        wi *= wi;
        wo *= wo;
        float wc = max(1.0 - lc * lc, 0.0);
        wc *= 0.5 * wc;
        float weight = wc + dot(wi + wo, vec4(1.0));
        vec3 mean = (colour * wc + i0 * wi.x + i1 * wi.y + i2 * wi.z + i3 * wi.w
                     + o0 * wo.x + o1 * wo.y + o2 * wo.z + o3 * wo.w) / max(weight, 1e-4);

        // Smoothing acts where the neighbourhood is even (its differences
        // spread little and enough taps are alike) and the colour is skin,
        // off the faces' noses; everything else stays as it is. Low strengths
        // already act clearly, higher ones keep a little texture.
        // Linear ramps: cheaper than smoothstep on a software rasterizer.
        float spread2 = dot(ei + eo, vec4(0.125)) * (kRange * kRange);  // relative, as the differences
        float even = clamp((v_gates.x - sqrt(spread2)) * v_strengths.y + 1.0, 0.0, 1.0)
                     * clamp((weight - v_gates.y) * v_gates.z, 0.0, 1.0);
        // Features stand out of the smoothed colour by more than the grain,
        // and, as far as the gates trust the landmarks, by more than the
        // neighbourhood's spread.
        float detail = abs(yc - dot(mean, kLumaWeights)) * relative;
        float share = min(max(v_strengths.z, v_gates.w * spread2) / max(detail * detail, 1e-8), 1.0);
#ifdef SKIN_BROAD
        float hold = 0.0;
#else
        float hold = suiteNoseHold(skinLanes(v_skinAcross), skinLanes(v_skinUp), u_skinNose);
#endif
        amount = v_strengths.x * skin.y * even * share * (1.0 - kNoseHold * hold);
        result = mix(colour, mean, amount);
    }
    if (sharpening) {
        // Sharpening lifts the fine detail, least where the skin was smoothed.
        result += (colour - inner) * (v_strengths.w * (1.0 - amount));
    }

    if (toning) {
        result = mix(result, lutLookup(s_texColor1, result), strength.y * skin.x);
    }
    if (tabling) {
        vec3 stored = roundEven(clamp(result, 0.0, 1.0) * 255.0) * (1.0 / 255.0);
        result = mix(stored, lutLookup(s_texColor2, stored), clamp(u_lutParams.x, 0.0, 1.0));
    }
    o_color = vec4(clamp(result, 0.0, 1.0), centre.a);
}
