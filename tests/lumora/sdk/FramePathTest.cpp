/*
 * Sends small frames through the C interface without effects, so that only format conversion and
 * copying can alter them. Expected bytes are built on the CPU from one block image and compared
 * with the engine's output, for separate buffers, a shared buffer and a failed allocation.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lumora_engine.h"
#include "nuvik/base/src/image/ImagePool.h"
#include "tests/support/HostFrames.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace lumora_test;

constexpr int W = 16, H = 8;
// Differs from 255, so an alpha that is dropped or filled in as opaque shows up in the comparison.
constexpr uint8_t kAlpha = 200;

// Every input format into every output format through a converting engine,
// against the reference values: byte-exact between the byte formats, within
// 2 levels wherever NV12 takes part.
TEST(FramePathTest, EveryFormatPairMatchesTheReference) {
    const std::vector<Rgb> truth = blockImage(W, H);
    for (uint32_t inFormat = 0; inFormat <= LUMORA_FORMAT_BGRA; ++inFormat) {
        for (uint32_t outFormat = 0; outFormat <= LUMORA_FORMAT_BGRA; ++outFormat) {
            const ImageInfo info{W, W, H, H, inFormat, outFormat};
            void* handle = nullptr;
            ASSERT_EQ(lumora_engine_create_handle(&handle, &info, ""), LUMORA_OK);
            const std::vector<uint8_t> in = encodeFrame(truth, inFormat, kAlpha, W, H);
            // An input without an alpha channel has none to carry over, so the output is expected
            // to be opaque: RGBA in gives 200, NV12 in gives 255.
            const uint8_t alpha = isFourByteFormat(inFormat) ? kAlpha : 255;
            // The expectation starts from the colours that can be read back out of the encoded
            // input, not from the original picture, so what the input encoding already lost is not
            // held against the engine.
            const std::vector<uint8_t> expected = encodeFrame(seenColours(in, truth, inFormat, W, H), outFormat, alpha, W, H);
            std::vector<uint8_t> out(expected.size(), 0);
            ASSERT_EQ(lumora_engine_run(handle, out.data(), in.data(), &info, nullptr, 0), LUMORA_OK);
            lumora_engine_destroy_handle(handle);

            const int tolerance = (inFormat == LUMORA_FORMAT_NV12 || outFormat == LUMORA_FORMAT_NV12) ? 2 : 0;
            EXPECT_LE(largestDifference(out, expected), tolerance) << formatName(inFormat) << " -> " << formatName(outFormat);
        }
    }
}

// Converting the frame in place: the host may pass one buffer as input and output.
TEST(FramePathTest, InPlaceFrame) {
    const ImageInfo info{W, W, H, H, LUMORA_FORMAT_RGBA, LUMORA_FORMAT_RGBA};
    void* handle = nullptr;
    ASSERT_EQ(lumora_engine_create_handle(&handle, &info, ""), LUMORA_OK);
    std::vector<uint8_t> frame = encodeFrame(blockImage(W, H), LUMORA_FORMAT_RGBA, kAlpha, W, H);
    // The run overwrites its own input, so the comparison needs a copy taken beforehand.
    const std::vector<uint8_t> original = frame;
    EXPECT_EQ(lumora_engine_run(handle, frame.data(), frame.data(), &info, nullptr, 0), LUMORA_OK);
    EXPECT_EQ(frame, original);
    lumora_engine_destroy_handle(handle);
}

// A working image that cannot be had fails the frame: the output stays as it was.
TEST(FramePathTest, NoWorkingImageIsReportedAndLeavesTheOutput) {
    const ImageInfo info{W, W, H, H, LUMORA_FORMAT_RGBA, LUMORA_FORMAT_RGBA};
    void* handle = nullptr;
    ASSERT_EQ(lumora_engine_create_handle(&handle, &info, ""), LUMORA_OK);
    const std::vector<uint8_t> in = encodeFrame(blockImage(W, H), LUMORA_FORMAT_RGBA, kAlpha, W, H);
    std::vector<uint8_t> out(in.size(), 0x5A);
    lumora_test::LogCapture log;
    // Emptying the pool comes first, since a parked block could otherwise serve the request
    // without a new allocation meeting the limit.
    nuimg::purgeImagePool();
    // One byte short of a four-byte frame: 16 * 8 * 4 - 1 = 511, where 512 are needed.
    nuimg::setImageBlockLimitForTest(size_t(W) * H * 4 - 1);
    EXPECT_EQ(lumora_engine_run(handle, out.data(), in.data(), &info, nullptr, 0), LUMORA_ERROR_OUT_OF_MEMORY);
    // The limit is global to the pool, so it is lifted at once; the same engine must then handle
    // the next frame normally.
    nuimg::setImageBlockLimitForTest(SIZE_MAX);
    EXPECT_EQ(out, std::vector<uint8_t>(in.size(), 0x5A));
    EXPECT_EQ(log.count("[ERROR]"), 1u);
    EXPECT_EQ(log.count("out of memory"), 1u);
    EXPECT_EQ(lumora_engine_run(handle, out.data(), in.data(), &info, nullptr, 0), LUMORA_OK);
    EXPECT_EQ(out, in);
    lumora_engine_destroy_handle(handle);
}

}  // namespace
