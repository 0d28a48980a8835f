/*
 * Makes frames whose colours are known in advance, encodes them in a host format and compares the
 * bytes that come back. A test encodes the block image, then takes its expected colours from the
 * encoded frame, because NV12 rounding already changes them before the engine runs.
 */
#include "tests/support/HostFrames.h"

#include <cstdlib>

#include "lumora_engine.h"

namespace lumora_test {

std::vector<Rgb> blockImage(int w, int h) {
    std::vector<Rgb> pixels(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Both pixels of a pair and both rows of a pair share one block number. With w = 4,
            // pixel (2, 2) is in block 1 * 2 + 1 = 3 and gets (159, 75, 31).
            const int block = (y / 2) * (w / 2) + x / 2;
            pixels[size_t(y) * w + x] = Rgb{(block * 53) % 256, (block * 97 + 40) % 256, (block * 151 + 90) % 256};
        }
    }
    // Pure red and pure blue replace the first two blocks, which makes swapped channels obvious.
    // This needs w of at least 4 and h of at least 2.
    const Rgb fixed[2] = {{255, 0, 0}, {0, 0, 255}};
    for (int i = 0; i < 2; ++i) {
        for (int dy = 0; dy < 2; ++dy) {
            for (int dx = 0; dx < 2; ++dx) pixels[size_t(dy) * w + 2 * i + dx] = fixed[i];
        }
    }
    return pixels;
}

bool isFourByteFormat(uint32_t format) { return format == LUMORA_FORMAT_RGBA || format == LUMORA_FORMAT_BGRA; }

std::vector<uint8_t> encodeFrame(const std::vector<Rgb>& pixels, uint32_t format, uint8_t alpha, int w, int h) {
    std::vector<uint8_t> out;
    out.reserve(lumora_frame_byte_count(format, w, h));
    switch (format) {
    case LUMORA_FORMAT_NV12: return encodeNv12(pixels, w, h);
    case LUMORA_FORMAT_BGR:
    case LUMORA_FORMAT_BGR_ALT:
        for (const Rgb& c : pixels) out.insert(out.end(), {uint8_t(c.b), uint8_t(c.g), uint8_t(c.r)});
        return out;
    case LUMORA_FORMAT_RGBA:
        for (const Rgb& c : pixels) out.insert(out.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), alpha});
        return out;
    default:
        for (const Rgb& c : pixels) out.insert(out.end(), {uint8_t(c.b), uint8_t(c.g), uint8_t(c.r), alpha});
        return out;
    }
}

std::vector<Rgb> seenColours(const std::vector<uint8_t>& frame, const std::vector<Rgb>& truth, uint32_t format,
                             int w, int h) {
    return format == LUMORA_FORMAT_NV12 ? decodeNv12(frame, w, h) : truth;
}

int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // One more than two bytes can differ, so frames of unequal size exceed every real tolerance.
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

const char* formatName(uint32_t format) {
    static const char* names[] = {"nv12", "bgr", "bgr2", "rgba", "bgra"};
    return format <= LUMORA_FORMAT_BGRA ? names[format] : "unknown";
}

}  // namespace lumora_test
