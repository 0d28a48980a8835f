// The reshape bound's cap: the longest displacement a texel may keep, in crop
// fractions. Green holds the cap where red is 1; a cleared texel (0) has no
// cap, which reads as the map's whole range.
float readCap(vec4 texel)
{
    return texel.r > 0.5 ? texel.g : kMapRange;
}

vec4 writeCap(float cap)
{
    return vec4(1.0, clamp(cap, 0.0, kMapRange), 0.0, 1.0);
}
