// Displacement maps of the face reshaping: 257x257 R,G 16-bit float targets
// over the crop square (the square of the image's longer side, centred on the
// image). Texel k holds the displacement at crop fraction k/256 and is read at
// (k + 0.5)/257. Red holds x and green y, in crop sides, within +-0.25 of the
// crop side; the texture unit filters half floats in full precision, so one
// linear read gives the displacement between texels.
const float kMapRange = 0.25;

vec2 decodeDisplacement(vec4 texel)
{
    return texel.rg;
}

vec4 encodeDisplacement(vec2 d)
{
    return vec4(clamp(d, -kMapRange, kMapRange), 0.0, 1.0);
}

// The crop fraction of the map texel whose centre is at texcoord.
vec2 mapTexelToCrop(vec2 texcoord, vec2 mapSize)
{
    return (texcoord * mapSize - 0.5) / (mapSize - 1.0);
}

// Smooth bump: 1 at the centre (s = 0), 0 from s = 1 on, flat at both ends,
// so a warp built on it has no seam. Its slope is at most 1.54 (at s = 0.577).
float bump(float s)
{
    float t = max(1.0 - s * s, 0.0);
    return t * t;
}
