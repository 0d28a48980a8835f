// The reshape bound's cap: the longest displacement a texel may keep, in crop
// fractions, stored as kMapRange minus the cap in the x axis of
// displacement_map.glsl's encoding, so that the neutral texel reads as no cap
// (the map's whole range).
float readCap(vec4 texel)
{
    return kMapRange - decodeDisplacement(texel).x;
}

vec4 writeCap(float cap)
{
    return encodeDisplacement(vec2(kMapRange - clamp(cap, 0.0, kMapRange), 0.0));
}
