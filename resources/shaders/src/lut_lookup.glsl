// Colour lookup in a 512x512 table of 8x8 tiles, each 64x64: 64 levels per
// channel. Blue picks the tile in row-major order (tile 0 top left), red runs
// along x and green along y (down) inside a tile. The two tiles nearest to
// blue are read and blended; inside a tile the coordinates are inset by half
// a texel, so bilinear filtering never reaches into a neighbouring tile.
vec3 lutLookup(sampler2D table, vec3 colour)
{
    vec3 c = clamp(colour, 0.0, 1.0) * 63.0;
    float tile0 = floor(c.b);
    float tile1 = min(tile0 + 1.0, 63.0);
    vec2 inTile = (c.rg + 0.5) / 512.0;
    vec2 at0 = vec2(mod(tile0, 8.0), floor(tile0 / 8.0)) * 0.125 + inTile;
    vec2 at1 = vec2(mod(tile1, 8.0), floor(tile1 / 8.0)) * 0.125 + inTile;
    return mix(texture(table, at0).rgb, texture(table, at1).rgb, c.b - tile0);
}
