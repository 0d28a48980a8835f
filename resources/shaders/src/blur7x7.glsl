// A 7 x 7 binomial (Gaussian-like) blur of image around uv with taps spacing
// apart (texture units), reaching three spacings each way. Taps closer than
// two pixels keep fine detail such as hair from ghosting into stripes.
vec4 blur7x7(sampler2D image, vec2 uv, vec2 spacing)
{
    const float weights[7] = float[7](1.0, 6.0, 15.0, 20.0, 15.0, 6.0, 1.0);
    vec4 sum = vec4(0.0);
    for (int j = 0; j < 7; ++j) {
        for (int i = 0; i < 7; ++i) {
            sum += weights[i] * weights[j] * texture(image, uv + vec2(float(i - 3), float(j - 3)) * spacing);
        }
    }
    return sum / 4096.0;
}
