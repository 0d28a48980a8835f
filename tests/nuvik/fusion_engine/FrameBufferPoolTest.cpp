// Pool keys, FIFO reuse and the reference protocol of frame buffers, on the
// Noop back end (only bookkeeping matters here).
#include "nuvik/fusion_engine/src/FrameBufferPool.h"

#include <string>

#include "nuvik/base/src/log/Logger.h"
#include "tests/nuvik/fusion_engine/RenderTestSupport.h"
#include "tests/support/FailureCapture.h"
#include "tests/support/FrameworkLogCapture.h"

namespace {

using fusion::FrameBuffer;
using fusion::FrameBufferPool;
using fusion::TextureOptions;

FrameBufferPool& pool() { return FrameBufferPool::getInstance(); }

// The arguments run format, flags, layers, mips: options(58, 10, 1, 1) is format 58 with flags 10,
// one layer and a mips value of 1.
TextureOptions options(uint32_t format, uint64_t flags, uint16_t layers, uint8_t mips) {
    TextureOptions result;
    result.format = format;
    result.flags = flags;
    result.layers = layers;
    result.mips = mips;
    return result;
}

// A key is fh_ or th_ for the kind, then the size, then format, flags and layers in decimal, and
// last the mips value as one raw byte. Flags 0x10000000000 is 2 to the power 40, hence
// 1099511627776, and mips 50 is the character '2'. With mips 0 the key ends in a NUL, which counts
// as part of the std::string, so keys must not be cut down to C strings.
TEST(FrameBufferPoolKeyTest, KeysSpellKindSizeDescriptionAndTheRawMipsByte) {
    const struct {
        uint16_t width, height;
        TextureOptions options;
        bool textureOnly;
        std::string expected;
    } cases[] = {
        {1280, 720, options(58, 10, 1, 1), false, std::string("fh_1280x720_58_10_1_") + '\x01'},
        {1280, 720, options(58, 10, 1, 1), true, std::string("th_1280x720_58_10_1_") + '\x01'},
        {1, 2, options(59, 0x10000000000ull, 6, 50), false, "fh_1x2_59_1099511627776_6_2"},
        {7, 9, options(29, 0, 1, 0), false, std::string("fh_7x9_29_0_1_") + '\0'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameBufferPool::makeKey(c.width, c.height, c.options, c.textureOnly), c.expected);
    }
}

class FrameBufferPoolTest : public fusion_test::NoopRenderTest {};

TEST_F(FrameBufferPoolTest, ReleasedToZeroComesBackFirstInFirstOut) {
    FrameBuffer* first = pool().acquire(64, 32, bgfx::TextureFormat::BGRA8);
    FrameBuffer* second = pool().acquire(64, 32, bgfx::TextureFormat::BGRA8);
    ASSERT_NE(first, second);
    EXPECT_TRUE(first->isValid());
    EXPECT_EQ(first->getRefCount(), 1u);
    EXPECT_EQ(first->options().flags, 10u);
    first->retain(2);
    first->release();
    first->release();
    EXPECT_EQ(pool().parkedCount(), 0u);
    first->release();
    second->release();
    EXPECT_EQ(pool().parkedCount(), 2u);

    const uint64_t created = pool().createdCount();
    EXPECT_EQ(pool().acquire(64, 32, bgfx::TextureFormat::BGRA8), first);
    EXPECT_EQ(first->getRefCount(), 1u);
    EXPECT_EQ(pool().acquire(64, 32, bgfx::TextureFormat::BGRA8), second);
    EXPECT_EQ(pool().createdCount(), created);
    first->release();
    second->release();
}

// Every one of the six values and the kind separates lists, even layers and
// mips, which creation of a render target ignores.
TEST_F(FrameBufferPoolTest, AnyDifferenceInTheKeyGivesAnotherFrameBuffer) {
    const TextureOptions base = options(58, 10, 1, 1);
    FrameBuffer* parked = pool().acquire(16, 8, base, false);
    // Parked before the loop, so an acquire whose key failed to differ would get this very buffer
    // back.
    parked->release();
    const struct {
        const char* name;
        uint16_t width, height;
        TextureOptions options;
        bool textureOnly;
    } cases[] = {
        {"width", 17, 8, base, false},         {"height", 16, 9, base, false},
        {"format", 16, 8, options(59, 10, 1, 1), false}, {"flags", 16, 8, options(58, 0, 1, 1), false},
        {"layers", 16, 8, options(58, 10, 2, 1), false}, {"mips", 16, 8, options(58, 10, 1, 2), false},
        {"texture kind", 16, 8, base, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameBuffer* other = pool().acquire(c.width, c.height, c.options, c.textureOnly);
        EXPECT_NE(other, parked);
        EXPECT_EQ(other->isTextureOnly(), c.textureOnly);
        // Going round release() keeps the variant from being parked, so the pool cannot hand out a
        // deleted buffer later.
        other->destroy();
        delete other;
    }
    // The original key still finds its buffer after seven requests with other keys.
    EXPECT_EQ(pool().acquire(16, 8, base, false), parked);
    parked->release();
}

TEST_F(FrameBufferPoolTest, ExternalFrameBuffersAreNeverCountedOrParked) {
    FrameBuffer* frameBuffer = pool().acquire(8, 8, bgfx::TextureFormat::BGRA8);
    frameBuffer->setExternal(true);
    for (int i = 0; i < 3; ++i) {
        frameBuffer->release();
    }
    frameBuffer->retain(5);
    EXPECT_EQ(frameBuffer->getRefCount(), 1u);
    EXPECT_EQ(pool().parkedCount(), 0u);
    frameBuffer->destroy();
    EXPECT_FALSE(frameBuffer->isValid());
    delete frameBuffer;
}

TEST_F(FrameBufferPoolTest, TextureKindAnswersItsTextureForEveryAttachment) {
    FrameBuffer* texture = pool().acquire(4, 4, options(58, 0, 1, 1), true);
    FrameBuffer* target = pool().acquire(4, 4, bgfx::TextureFormat::BGRA8);
    EXPECT_FALSE(bgfx::isValid(texture->frameBufferHandle()));
    for (uint8_t attachment : {0, 1, 3}) {
        EXPECT_EQ(texture->getTexture(attachment).idx, texture->textureHandle().idx);
    }
    EXPECT_TRUE(bgfx::isValid(target->getTexture(0)));
    EXPECT_FALSE(bgfx::isValid(target->getTexture(1)));
    texture->release();
    target->release();
}

TEST_F(FrameBufferPoolTest, IsDifferentComparesSizeAndFormatOnly) {
    FrameBuffer* frameBuffer = pool().acquire(32, 16, options(58, 10, 1, 1), false);
    const struct {
        uint16_t width, height;
        uint32_t format;
        bool expected;
    } cases[] = {{32, 16, 58, false}, {31, 16, 58, true}, {32, 15, 58, true}, {32, 16, 59, true}};
    // The first row repeats the buffer's own values; each other row changes just one of width,
    // height and format.
    for (const auto& c : cases) {
        EXPECT_EQ(frameBuffer->isDifferent(c.width, c.height, c.format), c.expected);
    }
    frameBuffer->release();
}

// A creation the layer refuses gives an invalid frame buffer, parked and
// reused like any other: asking again creates nothing and logs nothing.
TEST_F(FrameBufferPoolTest, FailedCreationIsInvalidAndParkedLikeAnyOther) {
    lumora_test::FrameworkLogCapture log;
    FrameBuffer* failed = pool().acquire(0, 0, bgfx::TextureFormat::BGRA8);
    EXPECT_FALSE(failed->isValid());
    const uint64_t created = pool().createdCount();
    for (int frame = 0; frame < 3; ++frame) {
        failed->release();
        EXPECT_EQ(pool().parkedCount(), 1u);
        FrameBuffer* again = pool().acquire(0, 0, bgfx::TextureFormat::BGRA8);
        EXPECT_EQ(again, failed);
        EXPECT_EQ(again->getRefCount(), 1u);
    }
    EXPECT_EQ(pool().createdCount(), created);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LOG_LEVEL_ERROR);
    failed->release();
}

// However often a refused size is asked for, the host hears of it once.
TEST_F(FrameBufferPoolTest, FailedCreationIsReportedOncePerKey) {
    lumora_test::FailureCapture failures;
    for (int frame = 0; frame < 3; ++frame) {
        // Two formats make two keys, so the six requests must lead to two messages, in the order
        // the formats were first asked for.
        for (const uint32_t format : {58u, 59u}) {
            pool().acquire(0, 0, format)->release();
        }
    }
    const std::vector<std::string> expected = {
        "cannot create frame buffer \"0x0 in format 58\": the rendering layer refused it",
        "cannot create frame buffer \"0x0 in format 59\": the rendering layer refused it",
    };
    EXPECT_EQ(failures.messages(), expected);
}

TEST_F(FrameBufferPoolTest, ClearDestroysEveryParkedFrameBuffer) {
    pool().acquire(8, 8, bgfx::TextureFormat::BGRA8)->release();
    pool().acquire(8, 8, options(58, 0, 1, 1), true)->release();
    EXPECT_EQ(pool().parkedCount(), 2u);
    pool().clear();
    EXPECT_EQ(pool().parkedCount(), 0u);
}

}  // namespace
