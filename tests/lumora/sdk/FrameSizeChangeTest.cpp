// An engine that sees many frame sizes keeps only what the current size needs:
// what the pools parked for earlier sizes goes when the size changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <bgfx/bgfx.h>

#include "lumora_engine.h"
#include "nuvik/base/src/image/ImagePool.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "tests/support/EngineFixture.h"

namespace {

// Drives one engine through 600 widths and compares the peak number of parked pool entries and
// live frame buffers with an early baseline, so that growth per size shows as a count far above
// it.
TEST(FrameSizeChangeTest, SixHundredSizesKeepThePoolsAndTheLayerBounded) {
    ImageInfo info{64, 64, 16, 16, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
    void* handle = nullptr;
    const int created = lumora_engine_create_handle(&handle, &info, lumora_test::resourceDir().c_str());
    LUMORA_SKIP_WITHOUT_OPENGL(created == LUMORA_ERROR_NO_RENDERER);
    ASSERT_EQ(created, LUMORA_OK);
    // The monochrome table and the smoothing suite: both draw, on every size.
    std::vector<EffectParam> params(2);
    params[0].code = LUMORA_EFFECT_BASE;
    params[0].value = 1.0f;
    std::strcpy(params[0].name, "FilterResource/lut/mono.png");
    params[1].code = LUMORA_EFFECT_BASE | 1;
    params[1].value = 0.8f;

    size_t firstParked = 0, firstLive = 0, mostParked = 0, mostLive = 0;
    bool lastFrameColoured = true;
    for (uint32_t i = 0; i < 600; ++i) {
        // Widths run from 16 to 16 + 2 * 599 = 1214, each seen once, while the height stays 16.
        info.in_width = info.out_width = 16 + 2 * i;
        std::vector<uint8_t> in(size_t(info.in_width) * info.in_height * 4), out(in.size());
        for (size_t p = 0; p < in.size(); p += 4) {
            // The three colour bytes are unequal, so equal ones in the output can only come from
            // the monochrome table.
            in[p] = 40, in[p + 1] = 90, in[p + 2] = 220, in[p + 3] = 255;
        }
        ASSERT_EQ(lumora_engine_run(handle, out.data(), in.data(), &info, params.data(), int(params.size())),
                  LUMORA_OK)
            << info.in_width;
        const size_t parked =
            fusion::FrameBufferPool::getInstance().parkedCount() + nuimg::ImagePool::getInstance().parkedCount();
        const size_t live = bgfx::getStats()->numFrameBuffers;
        // The baseline is the third frame, 20 pixels wide, after two size changes; the peaks cover
        // the earlier frames too.
        if (i == 2) {
            firstParked = parked, firstLive = live;
        }
        mostParked = std::max(mostParked, parked);
        mostLive = std::max(mostLive, live);
        // Overwritten on every pass, so after the loop it speaks for the last size alone.
        lastFrameColoured = out[0] != out[1] || out[1] != out[2];
    }
    lumora_engine_destroy_handle(handle);
    // A zero here would mean that the frame buffer statistic was not being counted, and the bound
    // on it would prove nothing.
    EXPECT_GT(firstLive, 0u);
    EXPECT_LE(mostParked, firstParked + 2) << "parked entries grow with the sizes seen";
    EXPECT_LE(mostLive, firstLive + 2) << "live frame buffers grow with the sizes seen";
    EXPECT_FALSE(lastFrameColoured) << "the table still applies on the 600th size";
}

}  // namespace
