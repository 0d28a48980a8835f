// How skin-like a colour is, 0..1: an ellipse around the skin cluster in the
// colour-difference plane (BT.601 Cb and Cr, centred on zero), faded out for
// very dark colours. Skin keeps a red difference of about 0.06 to 0.12; blond and
// brown hair (about 0.045), greys, saturated oranges and reds (above 0.15),
// blues and greens fall outside.
float skinLikelihood(vec3 rgb)
{
    float luma = dot(rgb, vec3(0.299, 0.587, 0.114));
    vec2 chroma = vec2((rgb.b - luma) * 0.564, (rgb.r - luma) * 0.713);
    vec2 d = (chroma - vec2(-0.075, 0.095)) / vec2(0.065, 0.04);
    return (1.0 - smoothstep(0.6, 1.4, dot(d, d))) * smoothstep(0.10, 0.22, luma);
}
