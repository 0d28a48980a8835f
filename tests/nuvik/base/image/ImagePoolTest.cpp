/*
 * Exercises the shared pool that hands out ImageRecords and takes them back, and the plane layouts
 * it builds. A released record waits in a list under a key of width, height, format and tag, and a
 * later acquire with that key gets it back with its pixels untouched. The lists outlive a single
 * test, so the fixture purges them before and after, and the tests release what they acquire. The
 * last test needs no pool: it lays a record over a buffer of its own.
 */
#include <gtest/gtest.h>

#include "nuvik/base/src/image/ImagePool.h"

namespace nuimg {
namespace {

class ImagePoolTest : public ::testing::Test {
protected:
    void SetUp() override { purgeImagePool(); }
    void TearDown() override { purgeImagePool(); }
};

TEST_F(ImagePoolTest, ReleasedRecordIsReusedAsItWasLeft) {
    ImageRecord* a = acquireImage(1280, 720, IMAGE_FORMAT_BGRA, 0);
    ImageRecord* b = acquireImage(1280, 720, IMAGE_FORMAT_BGRA, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a->plane0, b->plane0);
    a->plane0[7] = 0x5A;
    EXPECT_FALSE(releaseImage(a));
    ImageRecord* again = acquireImage(1280, 720, IMAGE_FORMAT_BGRA, 0);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->plane0[7], 0x5A);
    releaseImage(again);
    releaseImage(b);
}

TEST_F(ImagePoolTest, ListsAreFirstInFirstOut) {
    ImageRecord* a = acquireImage(64, 48, IMAGE_FORMAT_BGRA, 0);
    ImageRecord* b = acquireImage(64, 48, IMAGE_FORMAT_BGRA, 0);
    releaseImage(a);
    releaseImage(b);
    // The record released first comes out first. Both are out again after these two lines, hence
    // the second pair of releases.
    EXPECT_EQ(acquireImage(64, 48, IMAGE_FORMAT_BGRA, 0), a);
    EXPECT_EQ(acquireImage(64, 48, IMAGE_FORMAT_BGRA, 0), b);
    releaseImage(a);
    releaseImage(b);
}

TEST_F(ImagePoolTest, KeysNeverMixFormatsSizesOrTags) {
    ImageRecord* rgba = acquireImage(64, 48, IMAGE_FORMAT_RGBA, 0);
    ImageRecord* tagged = acquireImage(64, 48, IMAGE_FORMAT_BGRA, 7);
    releaseImage(rgba);
    releaseImage(tagged);
    struct Case { uint32_t w, h, format, tag; ImageRecord* expected; };
    // Only rgba and tagged are waiting at the start. A null expectation means that neither may be
    // served, even when just the tag differs or the sides are swapped.
    const Case cases[] = {
        {64, 48, IMAGE_FORMAT_BGRA, 0, nullptr},
        {48, 64, IMAGE_FORMAT_RGBA, 0, nullptr},
        {64, 48, IMAGE_FORMAT_RGBA, 7, nullptr},
        {64, 48, IMAGE_FORMAT_BGRA, 7, tagged},
        {64, 48, IMAGE_FORMAT_RGBA, 0, rgba},
    };
    for (const Case& c : cases) {
        ImageRecord* r = acquireImage(c.w, c.h, c.format, c.tag);
        if (c.expected) {
            EXPECT_EQ(r, c.expected) << c.w << "x" << c.h << " f" << c.format << " r" << c.tag;
        } else {
            EXPECT_NE(r, rgba);
            EXPECT_NE(r, tagged);
        }
        EXPECT_EQ(r->format, c.format);
        EXPECT_EQ(r->poolTag, c.tag);
        releaseImage(r);
    }
    EXPECT_EQ(ImagePool::makeKey(1280, 720, 3, 0), "1280x720f3r0");
}

TEST_F(ImagePoolTest, NewRecordLayouts) {
    ImageRecord* four = acquireImage(6, 5, IMAGE_FORMAT_RGBA, 0);
    // A row is 6 x 4 = 24 bytes without padding and 5 rows make 120; byteSize stays 0 for this
    // one-plane layout.
    EXPECT_EQ(four->byteSize, 0u);
    EXPECT_EQ(four->plane0Size, 6u * 5 * 4);
    EXPECT_EQ(four->stride0, 24u);
    EXPECT_EQ(four->plane1, nullptr);
    releaseImage(four);

    struct Case { uint32_t w, h, yRegion, block; };
    // The first case leaves 1383680 - 922880 = 460800 = 1280 x 360 bytes for plane1; in the
    // second, 64 + 18 = 82 becomes 96.
    const Case cases[] = {
        {1280, 720, 922880, 1383680},  // Y region 1280 x 721: one spare row
        {5, 5, 64, 96},                // 36 rounded up to 64, plus 18, rounded up
    };
    for (const Case& c : cases) {
        ImageRecord* nv12 = acquireNv12Image(c.w, c.h, 0);
        EXPECT_EQ(nv12->format, uint32_t(IMAGE_FORMAT_NV12));
        EXPECT_EQ(nv12->plane0Size, c.yRegion);
        EXPECT_EQ(nv12->byteSize, c.block);
        EXPECT_EQ(nv12->plane1, nv12->plane0 + c.yRegion);
        EXPECT_EQ(nv12->stride0, c.w);
        EXPECT_EQ(nv12->stride1, c.w);
        nv12->plane0[c.block - 1] = 1;  // the whole block is addressable
        releaseImage(nv12);
    }
}

// The Y plane alone, 5898240 x 360 = 2123366400 bytes, is still below 2^31 = 2147483648; half as
// much again for plane1 makes 3185049600.
TEST_F(ImagePoolTest, Nv12LayoutBeyondItsRangeIsRefused) {
    // A 5898240 x 360 frame needs a block past 2^31 bytes.
    EXPECT_EQ(acquireNv12Image(5898240, 360, 0), nullptr);
    EXPECT_EQ(acquireNv12Image(0xFFFFFFFFu, 0xFFFFFFFFu, 0), nullptr);
}

TEST_F(ImagePoolTest, NullReleaseAndPurge) {
    EXPECT_FALSE(releaseImage(nullptr));
    ImageRecord* a = acquireImage(32, 32, IMAGE_FORMAT_BGRA, 0);
    ImageRecord* out = acquireImage(32, 32, IMAGE_FORMAT_BGRA, 0);
    releaseImage(a);
    purgeImagePool();
    // A record that was out during the purge can still be released and reused.
    releaseImage(out);
    // With first in, first out, a surviving a would be served before out, so this also shows that
    // the purge emptied the list.
    EXPECT_EQ(acquireImage(32, 32, IMAGE_FORMAT_BGRA, 0), out);
    releaseImage(out);
}

TEST(ImageRecordTest, WrapNv12BufferLaysOutAHostFrame) {
    alignas(4) static uint8_t buffer[8 * 6 * 3 / 2];
    ImageRecord r{};
    r.poolTag = 9;
    // A host frame has no spare row and no rounding: 8 x 6 = 48 bytes, then 24, 72 in all. The
    // record points into the caller's buffer, and the old tag 9 is reset to 0.
    wrapNv12Buffer(&r, buffer, 8, 6);
    EXPECT_EQ(r.format, uint32_t(IMAGE_FORMAT_NV12));
    EXPECT_EQ(r.plane0, buffer);
    EXPECT_EQ(r.plane1, buffer + 48);
    EXPECT_EQ(r.stride0, 8u);
    EXPECT_EQ(r.stride1, 8u);
    EXPECT_EQ(r.plane0Size, 48u);
    EXPECT_EQ(r.byteSize, 72u);
    EXPECT_EQ(r.poolTag, 0u);
    EXPECT_TRUE(isYuvFormat(IMAGE_FORMAT_NV12));
    EXPECT_TRUE(isYuvFormat(IMAGE_FORMAT_I420));
    EXPECT_FALSE(isYuvFormat(IMAGE_FORMAT_BGRA));
}

}  // namespace
}  // namespace nuimg
