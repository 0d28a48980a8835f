// Smoothing suite: edge-preserving skin smoothing (u_adjustParams.x), skin
// toning through the colour table on s_texColor1 (.y) and sharpening of fine
// detail (.z), each strength clamped to 0..1; at 0 each one leaves the frame
// exactly as it is. Radii are measured in pixels of the reference resolution
// u_size (its shorter side against the frame's), so the look stays the same
// whatever the frame size. Alpha passes through.
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;
uniform sampler2D s_texColor1;
uniform vec4 u_adjustParams;
uniform vec4 u_size;

#include "lut_lookup.glsl"
#include "skin_likelihood.glsl"

// Smoothing radius, pixels of the reference resolution.
const float kRadius = 6.0;
// Colour difference (weighted sum of |R|, |G|, |B|, 0..1) at which a
// neighbour stops counting: blemishes and pores lie well below it, the edges
// of eyes, brows, lips and hair above it.
const float kRange = 0.16;
// Share of the smoothed colour at full strength: a little of the skin's own
// texture stays, so it never looks painted.
const float kMaxSmooth = 0.85;
// Gain on the fine detail at full sharpening.
const float kSharpen = 0.8;

vec3 fine;
vec3 weightedSum;
float weightSum;

// Adds a neighbour, weighted by how close its colour is to the 3x3 blur of the
// centre (a noisy centre pixel would otherwise keep itself): a smooth fall from
// 1 at no difference to 0 at kRange, so nothing crosses an edge and no halo
// forms.
void addNeighbour(vec3 s)
{
    float d = dot(abs(s - fine), vec3(0.35, 0.45, 0.20)) * (1.0 / kRange);
    float w = max(1.0 - d * d, 0.0);
    w *= w;
    weightedSum += s * w;
    weightSum += w;
}

void main()
{
    vec3 strength = clamp(u_adjustParams.xyz, 0.0, 1.0);
    ivec2 size = textureSize(s_texColor, 0);
    vec2 frameSize = vec2(size);
    vec2 texel = 1.0 / frameSize;
    float scale = min(frameSize.x, frameSize.y) / max(min(u_size.x, u_size.y), 1.0);

    // The target has the frame's size: the centre is read unfiltered.
    ivec2 at = ivec2(v_texcoord0 * frameSize);
    vec4 centre = texelFetch(s_texColor, at, 0);
    vec3 colour = centre.rgb;

    // Four bilinear taps half a texel off diagonally (wider on frames larger
    // than the reference) average to a 3x3 binomial blur: the reference of the
    // neighbours' weights and the base that sharpening lifts the detail from.
    // Coordinates are clamped to the image, whose sampler repeats.
    vec2 lo = 0.5 * texel;
    vec2 hi = 1.0 - lo;
    vec2 fineStep = texel * 0.5 * max(scale, 1.0);
    vec3 n0 = texture(s_texColor, clamp(v_texcoord0 + fineStep, lo, hi)).rgb;
    vec3 n1 = texture(s_texColor, clamp(v_texcoord0 - fineStep, lo, hi)).rgb;
    vec3 n2 = texture(s_texColor, clamp(v_texcoord0 + vec2(fineStep.x, -fineStep.y), lo, hi)).rgb;
    vec3 n3 = texture(s_texColor, clamp(v_texcoord0 + vec2(-fineStep.x, fineStep.y), lo, hi)).rgb;
    fine = 0.25 * (n0 + n1 + n2 + n3);

    weightedSum = colour;
    weightSum = 1.0;

    // The ring: four taps on the axes at the full radius and four on the
    // diagonals at 0.6 of it, read unfiltered at whole pixels, never nearer
    // than the next pixel (tiny frames).
    ivec2 last = size - 1;
    int r = max(int(kRadius * scale + 0.5), 1);
    int q = max(int(kRadius * 0.6 * scale + 0.5), 1);
    addNeighbour(texelFetch(s_texColor, clamp(at + ivec2(r, 0), ivec2(0), last), 0).rgb);
    addNeighbour(texelFetch(s_texColor, clamp(at + ivec2(-r, 0), ivec2(0), last), 0).rgb);
    addNeighbour(texelFetch(s_texColor, clamp(at + ivec2(0, r), ivec2(0), last), 0).rgb);
    addNeighbour(texelFetch(s_texColor, clamp(at + ivec2(0, -r), ivec2(0), last), 0).rgb);
    addNeighbour(texelFetch(s_texColor, clamp(at + ivec2(q, q), ivec2(0), last), 0).rgb);
    addNeighbour(texelFetch(s_texColor, clamp(at + ivec2(-q, q), ivec2(0), last), 0).rgb);
    addNeighbour(texelFetch(s_texColor, clamp(at + ivec2(q, -q), ivec2(0), last), 0).rgb);
    addNeighbour(texelFetch(s_texColor, clamp(at + ivec2(-q, -q), ivec2(0), last), 0).rgb);
    vec3 smoothed = weightedSum / weightSum;

    float skin = skinLikelihood(smoothed);
    // Few like-coloured neighbours mark an edge (eyelids, lashes, lip lines):
    // it is left nearly as it is, so edges stay crisp.
    float like = smoothstep(0.5, 2.5, weightSum - 1.0);
    float amount = strength.x * skin * like * kMaxSmooth;
    vec3 result = mix(colour, smoothed, amount);

    // Sharpening lifts the fine detail, least where the skin was smoothed.
    result += (colour - fine) * (strength.z * kSharpen * (1.0 - amount));

    result = mix(result, lutLookup(s_texColor1, result), strength.y * skin);
    o_color = vec4(clamp(result, 0.0, 1.0), centre.a);
}
