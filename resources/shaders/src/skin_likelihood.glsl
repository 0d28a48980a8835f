// How skin-like a colour is, 0..1.
//
// With a face's own skin colour known (measured on its cheeks and forehead),
// skin is judged by its distance from that colour in hue and saturation (the
// colour differences BT.601 Cb and Cr against the level, which light's
// brightness and the face's shading leave alike) and by its level against
// the reference's, so the rule follows any light and any tone. Lips are
// redder, hair, brows and eye whites less red or yellower, the eyes and the
// shadows beside them much darker; each of these falls outside.
float skinNear(vec3 rgb, vec3 reference)
{
    const vec3 kLuma = vec3(0.299, 0.587, 0.114);
    float luma = dot(rgb, kLuma);
    float refLuma = max(dot(reference, kLuma), 0.04);
    vec2 chroma = vec2((rgb.b - luma) * 0.564, (rgb.r - luma) * 0.713) / max(luma, 0.04);
    vec2 refChroma = vec2((reference.b - refLuma) * 0.564, (reference.r - refLuma) * 0.713) / refLuma;
    vec2 d = chroma - refChroma;
    // Redder than the skin is sooner out than less red: lips and blush sit on that side.
    d /= vec2(0.1, d.y > 0.0 ? 0.06 : 0.1);
    float level = luma / refLuma;
    return (1.0 - smoothstep(0.6, 1.6, dot(d, d))) * smoothstep(0.45, 0.75, level) * (1.0 - smoothstep(1.5, 2.0, level));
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

// The skin of the faces on a frame: for face k, faces[4k] to faces[4k + 2]
// are the colours of its skin (R, G, B, 1; weight 0 where it has fewer, and
// past the last face), faces[4k + 3] its place (x, y, radius in pixels of the
// frame). A pixel is judged against the nearest face's colours and counts
// only near a face, so skin-coloured walls and wood stay as they are;
// without any face the broad rule decides.
float skinInFrame(vec3 rgb, vec2 pixel, vec4 faces[16])
{
    if (faces[0].w <= 0.0) {
        return skinBroad(rgb);
    }
    float nearest = 1e6;
    int face = 0;
    for (int k = 0; k < 4; ++k) {
        if (faces[4 * k].w <= 0.0) {
            break;
        }
        float q = distance(pixel, faces[4 * k + 3].xy) / max(faces[4 * k + 3].z, 1.0);
        if (q < nearest) {
            nearest = q;
            face = k;
        }
    }
    float skin = 0.0;
    for (int i = 0; i < 3; ++i) {
        vec4 reference = faces[4 * face + i];
        if (reference.w > 0.0) {
            skin = max(skin, skinNear(rgb, reference.rgb));
        }
    }
    return skin * (1.0 - smoothstep(1.3, 1.9, nearest));
}

// The skin of one face, for the passes that draw a face's mesh: its colour is
// read on image (a smooth copy of the frame) around the centres of its skin
// patches, at[0].xy and at[0].zw the cheeks and at[1].xy the forehead, each
// the mean of four taps spread apart by reach (texture units). A patch far
// from the middle of the three (on hair, paint or a hand) is left out.
vec3 skinPatch(sampler2D image, vec2 at, vec2 reach)
{
    return 0.25 * (texture(image, at + reach).rgb + texture(image, at - reach).rgb +
                   texture(image, at + vec2(reach.x, -reach.y)).rgb + texture(image, at - vec2(reach.x, -reach.y)).rgb);
}

float skinOfFace(vec3 rgb, sampler2D image, vec4 at[2], vec2 reach)
{
    vec3 a = skinPatch(image, at[0].xy, reach);
    vec3 b = skinPatch(image, at[0].zw, reach);
    vec3 c = skinPatch(image, at[1].xy, reach);
    vec3 middle = max(min(a, b), min(max(a, b), c));
    float skin = 0.0;
    if (dot(abs(a - middle), vec3(1.0)) <= 0.35) skin = skinNear(rgb, a);
    if (dot(abs(b - middle), vec3(1.0)) <= 0.35) skin = max(skin, skinNear(rgb, b));
    if (dot(abs(c - middle), vec3(1.0)) <= 0.35) skin = max(skin, skinNear(rgb, c));
    return skin;
}
