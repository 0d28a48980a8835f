/*
 * Runs a FaceDetector over small synthetic images and checks what one detect call leaves behind:
 * the return code, the state, the scaled size, the three-byte copy and the list of faces. The
 * fixture builds and initialises a fresh detector for each of its tests, and setRatio must come
 * before detect because it sets the size of the copy. Faces come from a tracked-face store outside
 * the detector, so a test that fills the store must empty it again. The last test drives the same
 * calls through DetectorManager, before and after its init.
 */
#include <gtest/gtest.h>

#include <vector>

#include "nuvik/detector/src/DetectorManager.h"
#include "nuvik/detector/src/FaceDetector.h"
#include "nuvik/detector/src/TrackedFaceStore.h"
#include "nuvik/detector/src/ZTSDKCore.h"
#include "tests/support/HostFaces.h"

namespace detector {
namespace {

// A four-byte image owning its pixels; pixel i holds bytes (i, i + 1, i + 2, 255).
struct TestImage {
    // The cast comes first so that the byte count is multiplied in size_t and not in 32 bits.
    TestImage(uint32_t width, uint32_t height, uint32_t format) : pixels(size_t(width) * height * 4) {
        for (size_t i = 0; i < pixels.size() / 4; ++i) {
            // Values wrap at 256, so pixel 255 holds (255, 0, 1, 255).
            pixels[4 * i] = uint8_t(i);
            pixels[4 * i + 1] = uint8_t(i + 1);
            pixels[4 * i + 2] = uint8_t(i + 2);
            pixels[4 * i + 3] = 255;
        }
        record.width = width;
        record.height = height;
        // The record points into this object's own vector. A copied TestImage would still point at
        // the first one's pixels, so pass the record by address and keep the image alive during
        // detect.
        record.plane0 = pixels.data();
        record.stride0 = width * 4;
        record.format = format;
    }
    std::vector<uint8_t> pixels;
    nuimg::ImageRecord record{};
};

class FaceDetectorTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs on a detector that did
    // not initialise.
    void SetUp() override { ASSERT_EQ(detector.init(DetectorConfig{"models", "align"}), 0); }
    void TearDown() override { setTrackedFaces(nullptr, 0); }
    // Starts from a default parameter set on each call, so the ratio is the one field that differs
    // from the defaults.
    void setRatio(float ratio) {
        FaceModelParam param;
        param.imgScaleRatio = ratio;
        detector.setParam(param);
    }
    FaceDetector detector;
    DetectResult* result = nullptr;
};

TEST_F(FaceDetectorTest, ImageSizeScaleAndThreeByteCopy) {
    struct Case { uint32_t w, h; float ratio; uint32_t outW, outH; };
    // 321 / 2.5 = 128.4 and 181 / 2.5 = 72.4 give 128 by 72. The last ratio lies just above 1: 320
    // / 1.0000005 is about 319.9998, which plain truncation would turn into 319, yet the full 320
    // is expected.
    const Case cases[] = {
        {320, 180, 1.0f, 320, 180},
        {321, 181, 2.5f, 128, 72},
        {320, 180, 1.0000005f, 320, 180},
    };
    for (const Case& c : cases) {
        setRatio(c.ratio);
        TestImage image(c.w, c.h, nuimg::IMAGE_FORMAT_BGRA);
        ASSERT_EQ(detector.detect(&image.record, &result), 0);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->width, float(c.outW));
        EXPECT_EQ(result->height, float(c.outH));
        // The reported scale is the ratio exactly as set, even where the size is treated as
        // unscaled.
        EXPECT_EQ(result->scale, c.ratio);
        EXPECT_EQ(detector.trackerImage().width, c.outW);
        EXPECT_EQ(detector.trackerImage().height, c.outH);
        EXPECT_EQ(detector.getState(), DETECTOR_STATE_DETECTED);
    }
}

TEST_F(FaceDetectorTest, ThreeByteCopyIsBlueGreenRed) {
    setRatio(1.0f);
    for (uint32_t format : {nuimg::IMAGE_FORMAT_BGRA, nuimg::IMAGE_FORMAT_RGBA}) {
        TestImage image(4, 2, format);
        ASSERT_EQ(detector.detect(&image.record, &result), 0);
        const uint8_t* rgb = detector.trackerImage().pixels;
        const bool swap = format == nuimg::IMAGE_FORMAT_RGBA;
        for (int i = 0; i < 8; ++i) {
            // Pixel 5 holds 5, 6, 7. From B,G,R,A it is copied as 5, 6, 7, from R,G,B,A as 7, 6,
            // 5. Indexing by 3 * i across both rows also requires rows without padding.
            EXPECT_EQ(rgb[3 * i], uint8_t(swap ? i + 2 : i)) << format << " pixel " << i;
            EXPECT_EQ(rgb[3 * i + 1], uint8_t(i + 1));
            EXPECT_EQ(rgb[3 * i + 2], uint8_t(swap ? i : i + 2));
        }
    }
}

// Steady detection frames reuse the detector's blocks (the three-byte copy,
// the R,G,B,A scratch, the shrunken copy) and the copy still shows the new
// frame; a new size gets blocks of its size.
TEST_F(FaceDetectorTest, BlocksAreKeptWhileTheSizeStaysTheSame) {
    const struct {
        const char* name;
        uint32_t format;
        float ratio;
    } cases[] = {
        {"B,G,R,A", nuimg::IMAGE_FORMAT_BGRA, 1.0f},
        {"R,G,B,A", nuimg::IMAGE_FORMAT_RGBA, 1.0f},
        {"shrunk by 2", nuimg::IMAGE_FORMAT_BGRA, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setRatio(c.ratio);
        TestImage image(64, 36, c.format);
        ASSERT_EQ(detector.detect(&image.record, &result), 0);
        const uint8_t* block = detector.trackerImage().pixels;
        // 64 x 36 x 3 = 6912 bytes at ratio 1, and 32 x 18 x 3 = 1728 when shrunk by 2.
        const size_t copyBytes = size_t(detector.trackerImage().width) * detector.trackerImage().height * 3;
        // The first byte of every pixel moves by 7 each frame: B of B,G,R,A,
        // R of R,G,B,A, which the three-byte copy holds third.
        const size_t moving = c.format == nuimg::IMAGE_FORMAT_RGBA ? 2 : 0;
        for (int frame = 1; frame < 4; ++frame) {
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            // The old bytes are saved first because the next detect overwrites this same block.
            const std::vector<uint8_t> before(block, block + copyBytes);
            for (size_t i = 0; i < image.pixels.size(); i += 4) {
                image.pixels[i] = uint8_t(image.pixels[i] + 7);
            }
            ASSERT_EQ(detector.detect(&image.record, &result), 0);
            const TrackerImage& copy = detector.trackerImage();
            // Fatal on purpose: if the block had moved, the next round would read through a
            // pointer that may no longer be valid.
            ASSERT_EQ(copy.pixels, block);
            for (size_t i = 0; i < copyBytes; ++i) {
                // The sum wraps like the source does: a byte of 250 becomes 1. The other two
                // channels must stay as they were.
                ASSERT_EQ(copy.pixels[i], uint8_t(before[i] + (i % 3 == moving ? 7 : 0))) << "byte " << i;
            }
        }
        // Both sides divide evenly by 2 (40 by 23), so rounding plays no part. The old block
        // pointer is not used after this call, as the block may have been replaced.
        TestImage larger(80, 46, c.format);
        ASSERT_EQ(detector.detect(&larger.record, &result), 0);
        EXPECT_EQ(detector.trackerImage().width, uint32_t(80 / c.ratio));
        EXPECT_EQ(detector.trackerImage().height, uint32_t(46 / c.ratio));
    }
}

TEST_F(FaceDetectorTest, UnusableImagesChangeNothing) {
    setRatio(1.0f);
    TestImage good(8, 8, nuimg::IMAGE_FORMAT_BGRA);
    ASSERT_EQ(detector.detect(&good.record, &result), 0);
    DetectResult* kept = result;
    TestImage nv12(8, 8, nuimg::IMAGE_FORMAT_NV12);
    // The good image left the state at DETECTED. Moving it back makes a wrongly advanced state
    // visible below.
    detector.setState(DETECTOR_STATE_MADE);
    // The casts give both list entries one type, without which the braced list could not be
    // deduced.
    for (const nuimg::ImageRecord* image : {static_cast<const nuimg::ImageRecord*>(nullptr),
                                            static_cast<const nuimg::ImageRecord*>(&nv12.record)}) {
        EXPECT_EQ(detector.detect(image, &result), DETECT_NO_IMAGE);
        EXPECT_EQ(result, kept);
        EXPECT_EQ(detector.getState(), DETECTOR_STATE_MADE);
    }
}

// Each detection refills the one result from the host faces; a face shape
// somebody still holds is never handed out again, one let go of is.
TEST_F(FaceDetectorTest, EachDetectionRefillsTheResultFromTheHostFaces) {
    setRatio(1.0f);
    const auto three = lumora_test::hostRecords({lumora_test::faceWithId(3)});
    const auto four = lumora_test::hostRecords({lumora_test::faceWithId(4)});
    setTrackedFaces(three.data(), 1);
    TestImage image(320, 180, nuimg::IMAGE_FORMAT_BGRA);
    ASSERT_EQ(detector.detect(&image.record, &result), 0);
    ASSERT_EQ(result->faces.size(), 1u);
    // This second owner is what must keep the detector from refilling the shape.
    std::shared_ptr<FaceShape> held = result->faces[0];
    setTrackedFaces(nullptr, 0);
    // Finding no face still counts as a successful detection: the code is 0 and the list is
    // emptied.
    ASSERT_EQ(detector.detect(&image.record, &result), 0);
    EXPECT_FALSE(result->hasFaces);
    EXPECT_TRUE(result->faces.empty());
    setTrackedFaces(four.data(), 1);
    ASSERT_EQ(detector.detect(&image.record, &result), 0);
    ASSERT_EQ(result->faces.size(), 1u);
    EXPECT_NE(result->faces[0], held);
    EXPECT_EQ(held->faceId, 3) << "the holder's face stays as it was";
    // These raw addresses are for comparison only. Once held is reset, letGo may point at a freed
    // shape, so it must not be dereferenced.
    const FaceShape* letGo = held.get();
    const FaceShape* other = result->faces[0].get();
    held.reset();
    setTrackedFaces(three.data(), 1);
    ASSERT_EQ(detector.detect(&image.record, &result), 0);
    ASSERT_EQ(result->faces.size(), 1u);
    // Either address passes, because the test requires reuse but not a particular choice between
    // the two shapes.
    EXPECT_TRUE(result->faces[0].get() == letGo || result->faces[0].get() == other) << "a free shape is reused";
    EXPECT_EQ(result->faces[0]->faceId, 3);
    // The record bytes are locals and are destroyed before TearDown runs, so the store is emptied
    // while they still exist.
    setTrackedFaces(nullptr, 0);
}

// No image is detected here, so the state is still MADE after init and postAlign, and a wait after
// the post answers 0 just like one before it.
TEST_F(FaceDetectorTest, WaitAlignReturnsAtOnce) {
    EXPECT_EQ(detector.waitAlign(), 0);
    detector.postAlign();  // no worker: nothing is posted
    EXPECT_EQ(detector.getState(), DETECTOR_STATE_MADE);
    EXPECT_EQ(detector.waitAlign(), 0);
}

TEST(DetectorManager, ForcesScaleRatioOneAndAnswersZeroWithoutDetector) {
    DetectorManager manager;
    FaceModelParam param;
    EXPECT_EQ(manager.setParam(param), 0);
    EXPECT_EQ(param.imgScaleRatio, 2.0f) << "no detector yet: nothing forwarded";
    EXPECT_EQ(manager.waitAlign(), 0);
    DetectResult* result = nullptr;
    // Without a detector even a null image answers 0. After init the same call reaches the
    // detector and returns DETECT_NO_IMAGE.
    EXPECT_EQ(manager.detect(nullptr, &result, true), 0);

    ASSERT_EQ(manager.init(DetectorConfig{"models", "align"}), 0);
    EXPECT_EQ(manager.setParam(param), 0);
    // setParam writes the forced ratio back into the caller's object, so a parameter set passed in
    // does not keep its 2.0.
    EXPECT_EQ(param.imgScaleRatio, 1.0f);
    EXPECT_EQ(ZTSDKCore::getInstance().getImgScaleRatio(), 1.0f);
    EXPECT_EQ(manager.detect(nullptr, &result, true), DETECT_NO_IMAGE);
    // Creation can answer null, as it does for 1, so a caller has to check the pointer.
    EXPECT_EQ(createDetector(1), nullptr);
}

}  // namespace
}  // namespace detector
