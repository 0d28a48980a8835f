// Independent BT.601 (limited range) reference conversions for the tests, written
// from the standard's coefficients rather than from any library's code.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lumora_test {

struct Rgb {
    int r, g, b;
};

inline uint8_t clampByte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

inline uint8_t bt601Y(const Rgb& c) { return clampByte(16.0 + (65.481 * c.r + 128.553 * c.g + 24.966 * c.b) / 255.0); }
inline uint8_t bt601U(const Rgb& c) { return clampByte(128.0 + (-37.797 * c.r - 74.203 * c.g + 112.0 * c.b) / 255.0); }
inline uint8_t bt601V(const Rgb& c) { return clampByte(128.0 + (112.0 * c.r - 93.786 * c.g - 18.214 * c.b) / 255.0); }

inline Rgb bt601ToRgb(int y, int u, int v) {
    const double yy = 1.164383 * (y - 16);
    return {clampByte(yy + 1.596027 * (v - 128)), clampByte(yy - 0.391762 * (u - 128) - 0.812968 * (v - 128)),
            clampByte(yy + 2.017232 * (u - 128))};
}

// A packed NV12 frame of the given colours; each 2x2 block must hold one colour,
// so that chroma subsampling loses nothing.
inline std::vector<uint8_t> encodeNv12(const std::vector<Rgb>& pixels, int w, int h) {
    std::vector<uint8_t> out(size_t(w) * h * 3 / 2);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            out[size_t(y) * w + x] = bt601Y(pixels[size_t(y) * w + x]);
        }
    }
    uint8_t* uv = out.data() + size_t(w) * h;
    for (int y = 0; y < h / 2; ++y) {
        for (int x = 0; x < w / 2; ++x) {
            const Rgb& c = pixels[size_t(2 * y) * w + 2 * x];
            uv[size_t(y) * w + 2 * x] = bt601U(c);
            uv[size_t(y) * w + 2 * x + 1] = bt601V(c);
        }
    }
    return out;
}

// The reference decoding of a packed NV12 frame's samples.
inline std::vector<Rgb> decodeNv12(const std::vector<uint8_t>& nv12, int w, int h) {
    std::vector<Rgb> pixels(size_t(w) * h);
    const uint8_t* uv = nv12.data() + size_t(w) * h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t c = size_t(y / 2) * w + (x / 2) * 2;
            pixels[size_t(y) * w + x] = bt601ToRgb(nv12[size_t(y) * w + x], uv[c], uv[c + 1]);
        }
    }
    return pixels;
}

}  // namespace lumora_test
