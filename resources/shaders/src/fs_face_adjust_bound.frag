// Reshape bound, first step: how long a displacement each texel of the
// composed map may keep. The sliders and items of all faces add up, and
// warps that each stay well clear of a fold can together turn the warp over
// where they overlap against each other. The warp p -> p + t d(p) scales
// areas by det(I + t J), J the gradient of d; the share kept is the largest
// t <= 1 whose area scale, and that of every smaller share, stays at least
// u_bound.x and whose largest stretch, |t J|, stays at most u_bound.y (the
// frame pass's fixed-point steps converge only on gentle slopes); the cap is
// t |d| (bound_cap.glsl). Where the warp is far from folding there is no cap.
// (At the map's border a one-sided difference reads the texel itself: 0.)
//
// s_texColor: the composed map (displacement_map.glsl).
// u_bound.x: the least area scale kept; y: the largest stretch kept.
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;
uniform vec4 u_bound;

#include "displacement_map.glsl"
#include "bound_cap.glsl"

vec2 at(ivec2 i)
{
    return decodeDisplacement(texelFetch(s_texColor, i, 0));
}

// The smallest root above 0 of a s^2 + b s + c with c > 0, or 1 if there is
// none below 1.
float firstRoot(float a, float b, float c)
{
    if (abs(a) < 1e-6) {
        return b < 0.0 ? min(-c / b, 1.0) : 1.0;
    }
    float disc = b * b - 4.0 * a * c;
    if (disc < 0.0) {
        return 1.0;
    }
    float q = -0.5 * (b + (b < 0.0 ? -1.0 : 1.0) * sqrt(disc));
    float r1 = q / a, r2 = c / q;
    float r = 1.0;
    if (r1 > 0.0) r = min(r, r1);
    if (r2 > 0.0) r = min(r, r2);
    return r;
}

void main()
{
    ivec2 size = textureSize(s_texColor, 0);
    ivec2 i = ivec2(gl_FragCoord.xy);
    ivec2 last = size - 1;
    // The frame pass filters the map bilinearly: in each of the four cells
    // about the texel the gradient at the texel's corner is the one-sided
    // differences; the share is the least of the four. Texel k lies at crop
    // fraction k / (size - 1).
    vec2 spacing = vec2(last);
    vec2 d = at(i);
    vec2 ddx[2], ddy[2];
    for (int side = 0; side < 2; ++side) {
        int dx = side == 0 ? -1 : 1;
        ivec2 nx = ivec2(clamp(i.x + dx, 0, last.x), i.y), ny = ivec2(i.x, clamp(i.y + dx, 0, last.y));
        ddx[side] = (at(nx) - d) * (spacing.x * float(dx));
        ddy[side] = (at(ny) - d) * (spacing.y * float(dx));
    }
    float t = 1.0;
    for (int sx = 0; sx < 2; ++sx) {
        for (int sy = 0; sy < 2; ++sy) {
            // det(I + t J) = 1 + t tr J + t^2 det J.
            float trace = ddx[sx].x + ddy[sy].y;
            float det = ddx[sx].x * ddy[sy].y - ddx[sx].y * ddy[sy].x;
            t = min(t, firstRoot(det, trace, 1.0 - u_bound.x));
            // The largest stretch of t J at most u_bound.y.
            float frob = dot(ddx[sx], ddx[sx]) + dot(ddy[sy], ddy[sy]);
            float stretch = sqrt(0.5 * (frob + sqrt(max(frob * frob - 4.0 * det * det, 0.0))));
            t = min(t, u_bound.y / max(stretch, 1e-6));
        }
    }
    // Where nothing folds there is no cap.
    o_color = writeCap(t < 1.0 ? t * length(d) : kMapRange);
}
