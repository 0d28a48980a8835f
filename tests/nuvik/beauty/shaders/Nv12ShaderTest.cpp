// The NV12 input conversion shader against libyuv's NV12ToARGB, the
// conversion the engine runs on the CPU: the chain reaches the shader only
// with an input kind no host call sets, so this is where it is checked.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>
#include <libyuv.h>

#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"

namespace beauty_test {
namespace {

class Nv12ShaderTest : public ShaderPassTest {};

TEST_F(Nv12ShaderTest, MatchesLibyuvOnEveryPixel) {
    constexpr uint16_t w = 64, h = 32;
    // Luma and chroma planes covering the whole byte range, with detail
    // finer than the chroma's 2 x 2 blocks.
    std::vector<uint8_t> y(size_t(w) * h), uv(size_t(w) * h / 2);
    for (size_t i = 0; i < y.size(); ++i) y[i] = uint8_t(i * 37 + (i / w) * 11);
    for (size_t i = 0; i < uv.size(); ++i) uv[i] = uint8_t(i * 53 + (i / w) * 29 + 7);
    // Each plane as the shader samples it: the byte in every channel.
    const auto planeImage = [](const std::vector<uint8_t>& plane, uint16_t width, uint16_t height) {
        Image image{width, height, std::vector<uint8_t>(plane.size() * 4)};
        for (size_t i = 0; i < plane.size(); ++i) {
            for (int c = 0; c < 4; ++c) image.bgra[i * 4 + c] = plane[i];
        }
        return image;
    };
    const Image out = runPass("vs_yuv2rgb", "fs_nv122rgb", planeImage(y, w, h), {},
                              {{"s_texColor1", 1, makeTexture(planeImage(uv, w, h / 2))}});
    ASSERT_EQ(out.bgra.size(), size_t(w) * h * 4);

    std::vector<uint8_t> expected(size_t(w) * h * 4);
    ASSERT_EQ(libyuv::NV12ToARGB(y.data(), w, uv.data(), w, expected.data(), w * 4, w, h), 0);
    int largest = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        largest = std::max(largest, std::abs(int(out.bgra[i]) - int(expected[i])));
    }
    // libyuv works in fixed point with 6-bit coefficients: up to 3 levels apart here.
    EXPECT_LE(largest, 4) << "largest difference from libyuv of any byte";
}

}  // namespace
}  // namespace beauty_test
