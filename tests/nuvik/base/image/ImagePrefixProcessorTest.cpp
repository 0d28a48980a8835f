/*
 * Checks how one input frame becomes the scaled and converted images that recognition asks for. A
 * test sets a frame, registers requests with addScaleFormat, each under a type number, and fetches
 * the results with getImage. Setting the next frame drops the requests and gives the prepared
 * images back to the pool. The processor can read and even serve the caller's pixels in place, so
 * a buffer has to stay valid for as long as images are requested from it. The frames are of one
 * colour, so a single pixel is enough to check a conversion.
 */
#include <gtest/gtest.h>

#include <vector>

#include "nuvik/base/src/image/ImagePool.h"
#include "nuvik/base/src/image/ImagePrefixProcessor.h"
#include "tests/support/Bt601.h"
#include "nuvik/base/src/log/Logger.h"
#include "tests/support/FrameworkLogCapture.h"

namespace nuimg {
namespace {

class ImagePrefixProcessorTest : public ::testing::Test {
protected:
    void SetUp() override { purgeImagePool(); }
    void TearDown() override { purgeImagePool(); }

    // A uniform B,G,R,A frame.
    std::vector<uint8_t> frame(uint32_t w, uint32_t h, lumora_test::Rgb c) {
        std::vector<uint8_t> pixels(size_t(w) * h * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = uint8_t(c.b);
            pixels[i + 1] = uint8_t(c.g);
            pixels[i + 2] = uint8_t(c.r);
            pixels[i + 3] = 255;
        }
        return pixels;
    }
};

TEST_F(ImagePrefixProcessorTest, ScaledSizes) {
    struct Case { float scale; int32_t w, h, minSide; uint32_t outW, outH; float outScale; };
    // The scale is a divisor, lowered when the short side would fall below minSide: 720 / 4 = 180
    // misses 360, so 720 / 360 = 2 is used and 1280 x 720 becomes 640 x 360. A minSide of 0 sets
    // no limit, and odd results go up to the next even number, 1281 x 721 to 1282 x 722.
    const Case cases[] = {
        {4.0f, 1280, 720, 180, 320, 180, 4.0f},
        {4.0f, 1280, 720, 360, 640, 360, 2.0f},
        {4.0f, 640, 480, 180, 240, 180, 480.0f / 180.0f},  // 239 x 179 made even
        {4.0f, 512, 512, 180, 180, 180, 512.0f / 180.0f},
        {1.0f, 1281, 721, 180, 1282, 722, 1.0f},
        {4.0f, 1280, 720, 0, 320, 180, 4.0f},
    };
    for (const Case& c : cases) {
        uint32_t w = 0, h = 0;
        float s = 0;
        ImagePrefixProcessor::calcScaledSize(c.scale, c.w, c.h, c.minSide, &w, &h, &s);
        EXPECT_EQ(w, c.outW) << c.w << "x" << c.h << " min " << c.minSide;
        EXPECT_EQ(h, c.outH) << c.w << "x" << c.h << " min " << c.minSide;
        EXPECT_FLOAT_EQ(s, c.outScale);
    }
}

TEST_F(ImagePrefixProcessorTest, ThinFramesAreNotBlownUpPastTheFrameSideLimit) {
    // The minimum side stretches the long side: 9200 x 100 asks for 16560 x 180.
    struct Case { uint32_t w, h; int32_t type; uint32_t format; bool prepared; };
    // The minimum side is 180 for faces and 360 for segments: 9100 x 1.8 and 4550 x 3.6 both give
    // 16380, which passes, while 9200 x 1.8 and 4600 x 3.6 give 16560, which does not.
    const Case cases[] = {
        {9200, 100, RECOGNITION_FACE, IMAGE_FORMAT_RGBA, false},
        {9100, 100, RECOGNITION_FACE, IMAGE_FORMAT_RGBA, true},  // 16380 x 180
        {4600, 100, RECOGNITION_SEGMENT, IMAGE_FORMAT_NV12, false},
        {4550, 100, RECOGNITION_SEGMENT, IMAGE_FORMAT_NV12, true},
    };
    for (const Case& c : cases) {
        auto pixels = frame(c.w, c.h, {10, 20, 30});
        ImagePrefixProcessor processor;
        lumora_test::FrameworkLogCapture log;
        // The second frame shows that a refusal is logged again for each frame, while process()
        // followed by getImage() still makes a single line.
        for (int frameIndex = 0; frameIndex < 2; ++frameIndex) {
            processor.setImage(pixels.data(), c.w, c.h, IMAGE_FORMAT_BGRA);
            // A scale of 0 selects the default scale and a minimum side of 0 the type's own
            // minimum, unlike in calcScaledSize, where 0 means no limit.
            processor.addScaleFormat(c.type, c.format, true, 0.0f, 0);
            processor.process();
            EXPECT_EQ(processor.getImage(c.type) != nullptr, c.prepared) << c.w << "x" << c.h;
        }
        size_t errors = 0;
        for (const auto& line : log.lines()) {
            errors += line.level == LOG_LEVEL_ERROR;
        }
        EXPECT_EQ(errors, c.prepared ? 0u : 2u) << c.w << "x" << c.h << ": one line per frame";
    }
}

TEST_F(ImagePrefixProcessorTest, DefaultScalePreparesDetectionAndSegmentationImages) {
    const lumora_test::Rgb colour{200, 120, 40};
    auto pixels = frame(1280, 720, colour);
    ImagePrefixProcessor processor;
    EXPECT_EQ(processor.getImage(RECOGNITION_FACE), nullptr) << "no input yet";
    processor.setImage(pixels.data(), 1280, 720, IMAGE_FORMAT_BGRA);
    processor.addScaleFormat(RECOGNITION_FACE, IMAGE_FORMAT_RGBA, true, 0.0f, 0);
    processor.addScaleFormat(RECOGNITION_SEGMENT, IMAGE_FORMAT_NV12, true, 0.0f, 0);
    const ImageRecord* face = processor.getImage(RECOGNITION_FACE);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->width, 320u);
    EXPECT_EQ(face->height, 180u);
    // RGBA was asked for, so a caller has to read the byte order from the record and not from its
    // own request.
    EXPECT_EQ(face->format, uint32_t(IMAGE_FORMAT_BGRA)) << "served in the source's byte order";
    EXPECT_EQ(face->plane0[0], colour.b);
    EXPECT_EQ(face->plane0[2], colour.r);
    const ImageRecord* segment = processor.getImage(RECOGNITION_SEGMENT);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->width, 640u);
    EXPECT_EQ(segment->height, 360u);
    EXPECT_EQ(segment->format, uint32_t(IMAGE_FORMAT_NV12));
    EXPECT_NEAR(segment->plane0[0], lumora_test::bt601Y(colour), 1);
    EXPECT_NEAR(segment->plane1[0], lumora_test::bt601U(colour), 1);
    EXPECT_NEAR(segment->plane1[1], lumora_test::bt601V(colour), 1);
    EXPECT_EQ(processor.getImage(2), nullptr);
}

TEST_F(ImagePrefixProcessorTest, ScaleOneServesTheInputItselfAndFirstRequestWins) {
    auto pixels = frame(1280, 720, {1, 2, 3});
    ImagePrefixProcessor processor;
    processor.setDefaultScale(1.0f);
    processor.setImage(pixels.data(), 1280, 720, IMAGE_FORMAT_BGRA);
    processor.addScaleFormat(RECOGNITION_FACE, IMAGE_FORMAT_RGBA, true, 0.0f, 0);
    const ImageRecord* face = processor.getImage(RECOGNITION_FACE);
    ASSERT_NE(face, nullptr);
    // The address is that of the caller's pixels: nothing is copied when neither the size nor the
    // byte order has to change.
    EXPECT_EQ(face->plane0, pixels.data());
    // Scale 4 would need a separate 320 x 180 image, so the unchanged pointer shows that the first
    // request still stands.
    processor.addScaleFormat(RECOGNITION_FACE, IMAGE_FORMAT_RGBA, true, 4.0f, 0);
    EXPECT_EQ(processor.getImage(RECOGNITION_FACE), face) << "the second request of a type is dropped";
}

TEST_F(ImagePrefixProcessorTest, FullFrameNv12ConversionRunsOncePerFrame) {
    auto pixels = frame(64, 64, {10, 20, 30});
    ImagePrefixProcessor processor;
    processor.setImage(pixels.data(), 64, 64, IMAGE_FORMAT_BGRA);
    // The minimum of 16 keeps the 64 x 64 frame at full size; the type's own minimum of 360 would
    // enlarge it.
    processor.addScaleFormat(RECOGNITION_SEGMENT, IMAGE_FORMAT_NV12, true, 1.0f, 16);
    const ImageRecord* full = processor.getImage(RECOGNITION_SEGMENT);
    ASSERT_NE(full, nullptr);
    // Saved by value, because the next frame's conversion writes into this same record.
    const uint8_t y = full->plane0[0];
    pixels = frame(64, 64, {250, 250, 250});  // same size: the held copy is reused
    std::vector<uint8_t> next = pixels;
    processor.setImage(next.data(), 64, 64, IMAGE_FORMAT_BGRA);
    processor.addScaleFormat(RECOGNITION_SEGMENT, IMAGE_FORMAT_NV12, true, 1.0f, 16);
    ASSERT_EQ(processor.getImage(RECOGNITION_SEGMENT), full);
    const uint8_t bright = full->plane0[0];
    EXPECT_NE(bright, y) << "a new frame is converted again";
    next[0] = next[1] = next[2] = 0;  // change the frame behind the processor's back
    // Another type asking for the same full-size NV12 image shares the record. A second conversion
    // would pick up the blackened first pixel.
    processor.addScaleFormat(7, IMAGE_FORMAT_NV12, true, 1.0f, 16);
    EXPECT_EQ(processor.getImage(7), full);
    EXPECT_EQ(full->plane0[0], bright) << "no second conversion within the frame";
}

TEST_F(ImagePrefixProcessorTest, NewFrameReturnsPreparedImagesToThePool) {
    auto pixels = frame(1280, 720, {1, 2, 3});
    ImagePrefixProcessor processor;
    processor.setImage(pixels.data(), 1280, 720, IMAGE_FORMAT_BGRA);
    processor.addScaleFormat(RECOGNITION_FACE, IMAGE_FORMAT_RGBA, true, 0.0f, 0);
    ImageRecord* face = processor.getImage(RECOGNITION_FACE);
    processor.setImage(pixels.data(), 1280, 720, IMAGE_FORMAT_BGRA);
    EXPECT_EQ(processor.getImage(RECOGNITION_FACE), nullptr);
    // The purge in SetUp left nothing else waiting, so an acquire with the prepared image's size
    // and the source's format must return that record. By now face is only compared, not read.
    ImageRecord* reused = acquireImage(320, 180, IMAGE_FORMAT_BGRA, 0);
    EXPECT_EQ(reused, face);
    releaseImage(reused);
}

TEST_F(ImagePrefixProcessorTest, YuvInputGetsAFourByteCopyInRgbaOrder) {
    const lumora_test::Rgb colour{200, 60, 30};
    std::vector<lumora_test::Rgb> rgb(64 * 64, colour);
    std::vector<uint8_t> nv12 = lumora_test::encodeNv12(rgb, 64, 64);
    ImageRecord input{};
    input.width = 64;
    input.height = 64;
    wrapNv12Buffer(&input, nv12.data(), 64, 64);
    ImagePrefixProcessor processor;
    processor.setImage(input);
    processor.addScaleFormat(RECOGNITION_FACE, IMAGE_FORMAT_BGRA, true, 1.0f, 16);
    processor.addScaleFormat(RECOGNITION_SEGMENT, IMAGE_FORMAT_NV12, true, 1.0f, 16);
    const ImageRecord* face = processor.getImage(RECOGNITION_FACE);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->format, uint32_t(IMAGE_FORMAT_RGBA));
    // The tolerance of 3 allows for rounding to 8 bits on the way into NV12 and back.
    EXPECT_NEAR(face->plane0[0], colour.r, 3);
    EXPECT_NEAR(face->plane0[2], colour.b, 3);
    // NV12 asked of an NV12 input at scale 1 is the input's own plane, not a copy.
    EXPECT_EQ(processor.getImage(RECOGNITION_SEGMENT)->plane0, nv12.data());
}

}  // namespace
}  // namespace nuimg
