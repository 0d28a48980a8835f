#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "lumora_engine.h"
#include "support/Bt601.h"

namespace {

using lumora_test::Rgb;

constexpr int W = 16, H = 8;
constexpr uint8_t kAlpha = 200;

// A frame of 2x2 blocks of distinct colours, saturated ones and greys included.
std::vector<Rgb> truthImage() {
    std::vector<Rgb> pixels(W * H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const int block = (y / 2) * (W / 2) + x / 2;
            pixels[y * W + x] = Rgb{(block * 53) % 256, (block * 97 + 40) % 256, (block * 151 + 90) % 256};
        }
    }
    pixels[0] = pixels[1] = pixels[W] = pixels[W + 1] = {255, 0, 0};
    pixels[2] = pixels[3] = pixels[W + 2] = pixels[W + 3] = {0, 0, 255};
    return pixels;
}

bool isFourByte(uint32_t format) { return format == LUMORA_FORMAT_RGBA || format == LUMORA_FORMAT_BGRA; }

std::vector<uint8_t> encode(const std::vector<Rgb>& pixels, uint32_t format, uint8_t alpha) {
    std::vector<uint8_t> out;
    switch (format) {
    case LUMORA_FORMAT_NV12: return lumora_test::encodeNv12(pixels, W, H);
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

// What the engine sees of an NV12 input: the reference decoding of its samples.
std::vector<Rgb> decodeNv12(const std::vector<uint8_t>& nv12) {
    std::vector<Rgb> pixels(W * H);
    const uint8_t* uv = nv12.data() + W * H;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const int c = (y / 2) * W + (x / 2) * 2;
            pixels[y * W + x] = lumora_test::bt601ToRgb(nv12[y * W + x], uv[c], uv[c + 1]);
        }
    }
    return pixels;
}

const char* name(uint32_t format) {
    static const char* names[] = {"nv12", "bgr", "bgr2", "rgba", "bgra"};
    return names[format];
}

// Every input format into every output format through a converting engine,
// against the reference values: byte-exact between the byte formats, within
// 2 levels wherever NV12 takes part.
TEST(FramePathTest, EveryFormatPairMatchesTheReference) {
    const std::vector<Rgb> truth = truthImage();
    for (uint32_t inFormat = 0; inFormat <= LUMORA_FORMAT_BGRA; ++inFormat) {
        for (uint32_t outFormat = 0; outFormat <= LUMORA_FORMAT_BGRA; ++outFormat) {
            const ImageInfo info{W, W, H, H, inFormat, outFormat};
            void* handle = nullptr;
            ASSERT_EQ(lumora_engine_create_handle(&handle, &info, ""), LUMORA_OK);
            const std::vector<uint8_t> in = encode(truth, inFormat, kAlpha);
            const std::vector<Rgb> seen = inFormat == LUMORA_FORMAT_NV12 ? decodeNv12(in) : truth;
            const uint8_t alpha = isFourByte(inFormat) ? kAlpha : 255;
            const std::vector<uint8_t> expected = encode(seen, outFormat, alpha);
            std::vector<uint8_t> out(expected.size(), 0);
            ASSERT_EQ(lumora_engine_run(handle, out.data(), in.data(), &info, nullptr, 0), LUMORA_OK);
            lumora_engine_destroy_handle(handle);

            const int tolerance = (inFormat == LUMORA_FORMAT_NV12 || outFormat == LUMORA_FORMAT_NV12) ? 2 : 0;
            int worst = 0;
            for (size_t i = 0; i < out.size(); ++i) {
                worst = std::max(worst, std::abs(int(out[i]) - int(expected[i])));
            }
            EXPECT_LE(worst, tolerance) << name(inFormat) << " -> " << name(outFormat);
        }
    }
}

// Converting the frame in place: the host may pass one buffer as input and output.
TEST(FramePathTest, InPlaceFrame) {
    const ImageInfo info{W, W, H, H, LUMORA_FORMAT_RGBA, LUMORA_FORMAT_RGBA};
    void* handle = nullptr;
    ASSERT_EQ(lumora_engine_create_handle(&handle, &info, ""), LUMORA_OK);
    std::vector<uint8_t> frame = encode(truthImage(), LUMORA_FORMAT_RGBA, kAlpha);
    const std::vector<uint8_t> original = frame;
    EXPECT_EQ(lumora_engine_run(handle, frame.data(), frame.data(), &info, nullptr, 0), LUMORA_OK);
    EXPECT_EQ(frame, original);
    lumora_engine_destroy_handle(handle);
}

}  // namespace
