// A frame that no effect draws on comes back as it went in, byte for byte,
// when the output format is the input's; and effect values persist: a value
// stays in force until the host sends its code again.
#include <gtest/gtest.h>

#include <vector>

#include "lumora_engine.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "tests/support/HostFrames.h"
#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace lumora_test;

// The bundled photo in a host format.
std::vector<uint8_t> photoFrame(const beauty_test::Image& photo, uint32_t format) {
    std::vector<Rgb> pixels(photo.bgra.size() / 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = Rgb{photo.bgra[i * 4 + 2], photo.bgra[i * 4 + 1], photo.bgra[i * 4]};
    }
    return encodeFrame(pixels, format, 200, photo.width, photo.height);
}

TEST(UntouchedFrameTest, NoEffectGivesTheFrameBackAndValuesPersistUntilSentAgain) {
    const beauty_test::Image photo = beauty_test::readImage(beauty_test::resourcePath("samples/astronaut.png"));
    ASSERT_FALSE(photo.bgra.empty());
    EffectParam smooth{};
    smooth.code = LUMORA_EFFECT_SMOOTH;
    for (uint32_t format : {LUMORA_FORMAT_NV12, LUMORA_FORMAT_BGR, LUMORA_FORMAT_RGBA, LUMORA_FORMAT_BGRA}) {
        SCOPED_TRACE(formatName(format));
        const ImageInfo info{photo.width, photo.width, photo.height, photo.height, format, format};
        void* handle = nullptr;
        const int created = lumora_engine_create_handle(&handle, &info, beauty_test::resourcePath("").c_str());
        LUMORA_SKIP_WITHOUT_OPENGL(created == LUMORA_ERROR_NO_RENDERER);
        ASSERT_EQ(created, LUMORA_OK);
        const std::vector<uint8_t> in = photoFrame(photo, format);
        std::vector<uint8_t> out(in.size());
        const auto run = [&](float* value) {
            smooth.value = value ? *value : 0.0f;
            EXPECT_EQ(lumora_engine_run(handle, out.data(), in.data(), &info, &smooth, value ? 1 : 0), LUMORA_OK);
            return out;
        };
        float on = 0.8f, off = 0.0f;
        EXPECT_EQ(largestDifference(run(nullptr), in), 0) << "no effect asked";
        const std::vector<uint8_t> smoothed = run(&on);
        EXPECT_GT(largestDifference(smoothed, in), 0);
        EXPECT_EQ(largestDifference(run(nullptr), smoothed), 0) << "a frame without parameters keeps the smoothing";
        EXPECT_EQ(largestDifference(run(&off), in), 0) << "smoothing sent again with 0";
        lumora_engine_destroy_handle(handle);
    }
    nuvik::sharedDefaultTexture() = BGFX_INVALID_HANDLE;
}

}  // namespace
