// Shared by the cosmetic passes' fragment stages: a template mask read at a
// template coordinate. Each pass draws over a copy of the frame, so a pixel
// that it leaves as it is discards and keeps the copied colour. A discard saves
// no work on llvmpipe (it runs every branch of a block to the end), so the
// passes save theirs by drawing only the triangles their masks reach. The masks are painted for the template image; a
// coordinate outside it (the mesh's outer frame can reach beyond a template
// image) reads 0, so nothing shows where the mask has no say.
vec4 templateMask(sampler2D mask, vec2 at)
{
    vec2 inside = step(vec2(0.0), at) * step(at, vec2(1.0));
    return texture(mask, at) * (inside.x * inside.y);
}

// Mask values at or below a JPEG's stray levels count as 0, so a mask's black
// border stays exactly black after decoding.
float maskLevel(float value)
{
    return clamp((value - 0.02) / 0.98, 0.0, 1.0);
}

// The change from before to after, scaled down so that no channel changes
// by more than limit (its hue kept): a feature of a few pixels (an eye's
// opening, a row of teeth) cannot carry a larger change without its rim
// showing as an edge.
vec3 limitedChange(vec3 before, vec3 after, float limit)
{
    vec3 change = after - before;
    float most = max(max(abs(change.r), abs(change.g)), abs(change.b));
    return before + change * min(1.0, limit / max(most, 1e-6));
}

float luma(vec3 rgb)
{
    return dot(rgb, vec3(0.299, 0.587, 0.114));
}

// A point in the frame of a feature's opening (an eye's lids, the inner
// lips), in half widths of the opening: along it from the middle of its
// corners (axes.xy, axes.zw the axis per half width), and across it toward
// its lower edge (across.xy the normal per half width). at is in the
// pixels the landmarks are given in.
vec2 openingFrame(vec2 at, vec4 axes, vec4 across)
{
    vec2 d = at - axes.xy;
    return vec2(dot(d, axes.zw), dot(d, across.xy));
}

// Inside the opening (an ellipse from corner to corner, across.z its middle
// and across.w its half height), feathered from the rim to halfway in: an
// opening is a few pixels high, and a shorter feather is a visible step.
float insideOpening(vec2 e, vec4 across)
{
    vec2 q = vec2(e.x, (e.y - across.z) / max(across.w, 1e-3));
    return smoothstep(0.0, 0.75, 1.0 - dot(q, q));
}
