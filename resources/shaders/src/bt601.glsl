// BT.601 limited range to R, G, B (0..1), as the frame path converts NV12:
// y, u, v are the plane samples (0..1).
vec3 bt601ToRgb(float y, float u, float v)
{
    float luma = 1.164383 * (y * 255.0 - 16.0);
    float cb = u * 255.0 - 128.0;
    float cr = v * 255.0 - 128.0;
    return clamp(vec3(luma + 1.596027 * cr, luma - 0.391762 * cb - 0.812968 * cr, luma + 2.017232 * cb) / 255.0,
                 0.0, 1.0);
}
