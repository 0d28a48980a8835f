// How skin-like a colour is, 0..1.
//
// With a face's own skin colour known (measured on its cheeks and forehead),
// skin is judged by its distance from that colour in hue and saturation (the
// colour differences BT.601 Cb and Cr against the level, which light's
// brightness and the face's shading leave alike) and by its level against
// the reference's, so the rule follows any light and any tone. Lips are
// redder, hair, brows and eye whites less red or yellower, the eyes and the
// shadows beside them much darker; each of these falls outside.
// A colour's level and its colour differences against the level: (luma,
// Cb / luma, Cr / luma).
vec3 skinFeatures(vec3 rgb)
{
    float luma = max(dot(rgb, vec3(0.299, 0.587, 0.114)), 0.04);
    return vec3(luma, vec2((rgb.b - luma) * 0.564, (rgb.r - luma) * 0.713) / luma);
}

// A skin colour as skinNear reads it: skinFeatures with the level inverted.
// SkinReference hands the faces' colours over in this form.
vec3 skinReference(vec3 rgb)
{
    vec3 f = skinFeatures(rgb);
    return vec3(1.0 / f.x, f.yz);
}

// How near a colour (skinFeatures) is to a skin colour (skinReference);
// yellower (0..1) how much sooner a yellower colour is out than a bluer one.
float skinNear(vec3 colour, vec3 reference, float yellower)
{
    vec2 d = colour.yz - reference.yz;
    // Redder than the skin is sooner out than less red: lips and blush sit on
    // that side; on the forehead, yellower sooner than bluer: a fringe of
    // blond or brown hair sits there.
    d *= vec2(d.x < 0.0 ? 10.0 + 6.667 * yellower : 10.0, d.y > 0.0 ? 16.667 : 10.0);
    float level = colour.x * reference.x;
    // Linear ramps (cheaper than smoothstep on a software rasterizer): full
    // within the ellipse of radius 0.77, none beyond 1.26; full from 0.75 to
    // 1.5 times the level, none below 0.45 or above 2.
    float near = clamp(1.6 - dot(d, d), 0.0, 1.0);
    return near * clamp(min((level - 0.45 - 0.15 * yellower) * 3.333, (2.0 - level) * 2.0), 0.0, 1.0);
}

// Without a reference: an ellipse around the common skin cluster in the
// colour-difference plane, faded out for very dark colours. Skin keeps a red
// difference of about 0.05 to 0.13; greys, saturated oranges and reds,
// blues and greens fall outside.
float skinBroad(vec3 rgb)
{
    float luma = dot(rgb, vec3(0.299, 0.587, 0.114));
    vec2 chroma = vec2((rgb.b - luma) * 0.564, (rgb.r - luma) * 0.713);
    vec2 d = (chroma - vec2(-0.075, 0.095)) / vec2(0.075, 0.05);
    return (1.0 - smoothstep(0.6, 1.4, dot(d, d))) * smoothstep(0.10, 0.22, luma);
}

// The skin of the faces on a frame. SkinReference::uniform hands it over as
// faces[28]: for four faces side by side in each vec4, [0] and [1] their
// places (x, y in pixels of the frame), [2] 1 / (1.92 radius²) and [3] 1.88
// (-1 past the last face), so that [3] - [2] * distance² falls from 1 at 1.3
// radii to 0 at 1.9; [4] the span of the faces' skin colours (lowest and
// highest Cb / luma, lowest Cr / luma, each times 10, and the faces' mean
// grain, see SkinPatch, for the smoothing suite), [5] 3.333 / their
// lowest level, 2 / their highest, and the frame's size; [6] each face's
// highest Cr / luma times 10 and [7], [8] and [9] its red bound (the same
// units) as a plane over the frame, through the face's own patches: its
// value at the face's place and its change per pixel in x and in y, each a
// margin above the patches (SkinReference); the bound is the plane's, never
// above [6]. A pixel counts only near a face, so skin-coloured
// walls and wood stay as they are; where no face is known ([2].x is 0) the
// broad rule decides.
// [10] to [27] each face's outline (SkinOutline): [10], [11], [12] the x,
// y and constant terms of U, the place across the face against its sides'
// bound, [13], [14], [15] those of V, the place up the face against its
// reach down past the chin (0 at the eyes), both times 1.826 (the root of
// the ramp 3.333); [25] the factor that makes V above the eyes the place
// against the forehead's top (at least 1); [16] to [19] the scale and
// offset that make the mouth's ellipse's coordinates of U and V, times the
// root of its ramp [26]: X = U * [16] + [17], Y = V * [18] + [19]; [20] to
// [24] the same for the eyes with their brows, one ellipse mirrored about
// the eyes' middle, with the ramp [27]: X = |U * [20] + [21]| + [22], Y = V
// * [23] + [24].
//
// Nearness is quadratic in the pixel's place, the red bound and the outline's
// frame affine; all are worked out per vertex (skinNearAffine, skinRedAffine,
// skinFrameAffine) and the frame's stage adds the rest.
//
// A pass that knows how many of the four lanes hold faces defines SKIN_LANES
// (1, 2 or 4) and judges only those (SkinLanes, one component per lane, and
// skinLanes, the used lanes of a vec4), so one face pays for one lane; the
// lanes past the last face are never near, so leaving them out changes no
// pixel. Without it all four are judged.
#if defined(SKIN_LANES) && SKIN_LANES == 1
#define SkinLanes float
#define skinLanes(v) (v).x
float skinMaxLane(float v) { return v; }
#elif defined(SKIN_LANES) && SKIN_LANES == 2
#define SkinLanes vec2
#define skinLanes(v) (v).xy
float skinMaxLane(vec2 v) { return max(v.x, v.y); }
#else
#define SkinLanes vec4
#define skinLanes(v) (v)
float skinMaxLane(vec4 v) { return max(max(v.x, v.y), max(v.z, v.w)); }
#endif

vec4 skinNearAffine(vec2 pixel, vec4 faces[28])
{
    return faces[3] - faces[2] * (faces[0] * faces[0] + faces[1] * faces[1]
                                  - 2.0 * (pixel.x * faces[0] + pixel.y * faces[1]));
}

vec4 skinRedAffine(vec2 pixel, vec4 faces[28])
{
    return faces[7] + faces[8] * (pixel.x - faces[0]) + faces[9] * (pixel.y - faces[1]);
}

// Each face's U and V (one face per component).
vec4 skinAcrossAffine(vec2 pixel, vec4 faces[28])
{
    return faces[10] * pixel.x + faces[11] * pixel.y + faces[12];
}

vec4 skinUpAffine(vec2 pixel, vec4 faces[28])
{
    return faces[13] * pixel.x + faces[14] * pixel.y + faces[15];
}

// How far out of the mouth's and the eyes' ellipses a pixel lies, one face
// per lane: 0 or less within them, 1 or more a little past them, so a
// feature's edge is feathered.
SkinLanes skinOutside(SkinLanes across, SkinLanes up, vec4 faces[28])
{
    SkinLanes x = across * skinLanes(faces[16]) + skinLanes(faces[17]);
    SkinLanes y = up * skinLanes(faces[18]) + skinLanes(faces[19]);
    SkinLanes mouth = x * x + (y * y - skinLanes(faces[26]));
    x = abs(across * skinLanes(faces[20]) + skinLanes(faces[21])) + skinLanes(faces[22]);
    y = up * skinLanes(faces[23]) + skinLanes(faces[24]);
    return min(mouth, x * x + (y * y - skinLanes(faces[27])));
}

// Skin for tone (x) and for smoothing (y). The pixel's colour is rgb; its
// hue is judged on around, the mean colour of its neighbourhood, so that the
// blocks of compressed chroma (8 and 16 pixels wide) leave no blotches and
// the skin's edge is feathered; for smoothing the pixel's own red counts
// beside the neighbourhood's, so that red rims keep their edges, while the
// lips stay out by their place. The level stays the pixel's own (dark
// lashes, brows and nostrils stay out sharply). across and up are the faces'
// U and V there (skinAcrossAffine, skinUpAffine); toneAcross is U as tone's
// bound reads it (its sides may lie further in, where strands of hair hang
// over a cheek inside the tracker's contour). A pass that knows no face is on
// the frame defines SKIN_BROAD and is left the broad rule alone.
vec2 skinInFrame(vec3 rgb, vec3 around, vec2 pixel, vec4 nearAffine, vec4 reds, vec4 across, vec4 up,
                 SkinLanes toneAcross, vec4 faces[28])
{
#ifdef SKIN_BROAD
    return vec2(skinBroad(around));
#else
#ifndef SKIN_LANES
    if (faces[2].x <= 0.0) {
        return vec2(skinBroad(around));
    }
#endif
    SkinLanes near = skinLanes(nearAffine) - skinLanes(faces[2]) * dot(pixel, pixel);
    float nearest = skinMaxLane(near);
    vec3 colour = skinFeatures(rgb);
    // As skinNear, from the span of the faces' colours: redder than the
    // reddest is sooner out than less red than the least red.
    // The red bound is the nearest face's own there (reds, from
    // skinRedAffine), so no face's lips pass for another face's redder skin,
    // nor lips in cool light for the same face's cheek in warm light.
    float reddest = dot(step(SkinLanes(nearest), near), min(skinLanes(reds), skinLanes(faces[6])));
    vec3 hueAt = vec3(skinFeatures(around).yz, colour.z) * 10.0;
    vec3 below = faces[4].xzz - hueAt, above = hueAt - vec3(faces[4].y, reddest, reddest);
    // Broad ramps on the neighbourhood's distance, full within 0.77 of the
    // span, none beyond 1.41: for tone, redder out as soon as less red, so
    // that the lift follows the skin smoothly over a cheek's warm shading and
    // the blocks of compressed chroma; for smoothing twice as soon, with half
    // the pixel's own distance in red beside it, so that the red rims of
    // nostrils and lids keep their edges.
    vec3 toned = max(max(below, above), 0.0);
    vec3 smoothed = max(max(below, above * vec3(1.0, 2.0, 2.0)), 0.0);
    vec2 hue = (2.0 - vec2(dot(toned.xy * toned.xy, vec2(0.7)), dot(smoothed * smoothed, vec3(0.7, 0.7, 0.5))))
               * 0.714;
    float level = min(colour.x * faces[5].x - 1.5, 4.0 - colour.x * faces[5].y);
    // Within the face's outline: full within 0.84 of the bound, none beyond
    // it, whatever the colour: hair beside the face and over the forehead
    // matches the span of all faces' colours too often (the span of four
    // faces is wide), so the outline alone decides there. The mouth and the
    // eyes with their brows are never skin either: pale brows, lips in soft
    // light, teeth.
    SkinLanes acrossHere = skinLanes(across), upHere = skinLanes(up);
    SkinLanes along = max(upHere, upHere * skinLanes(faces[25]));
    SkinLanes within = 3.333 - along * along, outside = skinOutside(acrossHere, upHere, faces);
    vec2 place = vec2(skinMaxLane(min(min(near, within - toneAcross * toneAcross), outside)),
                      skinMaxLane(min(min(near, within - acrossHere * acrossHere), outside)));
    return clamp(hue, 0.0, 1.0) * clamp(min(vec2(level), place), 0.0, 1.0);
#endif
}

// Within one face's outer bound, for the passes that draw a face's mesh (its
// outline as rows [10] to [15] and [25] of the frame's reference hold it, see
// FaceOffMeshRenderer::setSkinSamples): outline[0].xyz the x, y and constant
// terms of U in texture coordinates and w the forehead's factor,
// outline[1].xyz those of V. Full within 0.84 of the bound, none beyond it;
// all terms zero (no landmarks) bound nothing. Hair over the forehead and
// beside the face matches the face's own colours too often; its place does
// not.
float skinWithinOutline(vec2 at, vec4 outline[2])
{
    float across = dot(outline[0].xyz, vec3(at, 1.0));
    float up = dot(outline[1].xyz, vec3(at, 1.0));
    float along = max(up, up * outline[0].w);
    return clamp(3.333 - across * across - along * along, 0.0, 1.0);
}

// How far up the forehead a pixel lies (outline as skinWithinOutline reads
// it): 0 up to a little above the brows, 1 from halfway to the forehead's
// top on, where a fringe hangs over the skin. The shadows beside the nose's
// bridge and under the brows, yellower than the cheeks, stay below.
float skinForehead(vec2 at, vec4 outline[2])
{
    return clamp((dot(outline[1].xyz, vec3(at, 1.0)) * outline[0].w - 0.4) * 2.5, 0.0, 1.0);
}

// The skin of one face, for the passes that draw a face's mesh: its colour is
// read on image (a smooth copy of the frame) around the centres of its skin
// patches, at[0].xy and at[0].zw the cheeks and at[1].xy the forehead, each
// the mean of four taps spread apart by reach (texture units). A patch far
// from the middle of the three (on hair, paint or a hand) is left out, as
// SkinReference leaves it out: cheeks lit warm on one side and blue on the
// other both count.
vec3 skinPatch(sampler2D image, vec2 at, vec2 reach)
{
    return 0.25 * (texture(image, at + reach).rgb + texture(image, at - reach).rgb +
                   texture(image, at + vec2(reach.x, -reach.y)).rgb + texture(image, at - vec2(reach.x, -reach.y)).rgb);
}

// The face's skin references, as skinOfReferences reads them: for each patch its
// colour as skinReference gives it, w 1 where the patch counts and 0 where it
// is left out. The same for every pixel of the face, so a pass may read them
// once per vertex.
void skinReferences(sampler2D image, vec4 at[2], vec2 reach, out vec4 references[3])
{
    vec3 a = skinPatch(image, at[0].xy, reach);
    vec3 b = skinPatch(image, at[0].zw, reach);
    vec3 c = skinPatch(image, at[1].xy, reach);
    vec3 middle = max(min(a, b), min(max(a, b), c));
    references[0] = vec4(skinReference(a), step(dot(abs(a - middle), vec3(1.0)), 0.6));
    references[1] = vec4(skinReference(b), step(dot(abs(b - middle), vec3(1.0)), 0.6));
    references[2] = vec4(skinReference(c), step(dot(abs(c - middle), vec3(1.0)), 0.6));
}

// How near a colour is to the nearest of the face's skin references;
// forehead as skinForehead gives it.
float skinOfReferences(vec3 rgb, vec4 references[3], float forehead)
{
    vec3 colour = skinFeatures(rgb);
    return max(references[0].w * skinNear(colour, references[0].xyz, forehead),
               max(references[1].w * skinNear(colour, references[1].xyz, forehead),
                   references[2].w * skinNear(colour, references[2].xyz, forehead)));
}
