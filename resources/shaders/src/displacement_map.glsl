// Displacement maps of the face reshaping: 65x65 B,G,R,A8 targets over the
// crop square (the square of the image's longer side, centred on the image).
// Texel k holds the displacement at crop fraction k/64 and is read at
// (k + 0.5)/65. Each axis is a 16-bit fixed-point value in two channels (x in
// red high and green low, y in blue high and alpha low), 32768 meaning no
// displacement and the range +-0.25 of the crop side; high and low bytes are
// read separately, so linear filtering keeps the value exact.
const float kMapRange = 0.25;

vec2 decodeDisplacement(vec4 texel)
{
    vec2 high = vec2(texel.r, texel.b) * 255.0;
    vec2 low = vec2(texel.g, texel.a) * 255.0;
    return (high * 256.0 + low - 32768.0) * (kMapRange / 32768.0);
}

vec4 encodeDisplacement(vec2 d)
{
    vec2 v = clamp(floor(d * (32768.0 / kMapRange) + 32768.5), 0.0, 65535.0);
    vec2 high = floor(v / 256.0);
    vec2 low = v - high * 256.0;
    return vec4(high.x, low.x, high.y, low.y) / 255.0;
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
