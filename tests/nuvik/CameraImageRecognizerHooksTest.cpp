/*
 * Drives the recognizer's segmentation and hand gesture steps one call at a time and checks what
 * they leave behind, then checks the hand tracking object on its own. The fixture tests start from
 * a configured recognizer and a flat 64x64 BGRA frame. frame() hands that frame to the image
 * processor, with or without the prepared kind-1 image, and has to come before the step that reads
 * it. The tracking test plants a hand by writing into handResult() and moves a fake clock between
 * steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/base/src/image/ImagePool.h"
#include "nuvik/src/CameraImageRecognizer.h"
#include "nuvik/src/NuvikUserData.h"
#include "tests/libs/time/FakeClock.h"
#include "tests/support/FrameworkLogCapture.h"

namespace nuvik {
namespace {

class RecognizerHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Model directories are joined to the read root; other tests may have set one.
        ResourceManager::getInstance().setReadRoot("");
        recognizer.init(NuvikUserData{});
        pixels.assign(64 * 64 * 4, 0x40);
    }
    // The image pool is reached through a free function, not through the recognizer, so it is
    // emptied here to keep one test's buffers out of the next.
    void TearDown() override { nuimg::purgeImagePool(); }
    // A frame with (or without) the kind-1 image of segmentation and gestures.
    void frame(bool withImage) {
        auto processor = recognizer.getImagePrefixProcessor();
        processor->setImage(pixels.data(), 64, 64, nuimg::IMAGE_FORMAT_BGRA);
        if (withImage) {
            processor->addScaleFormat(nuimg::RECOGNITION_SEGMENT, nuimg::IMAGE_FORMAT_NV12, true, 1.0f, 32);
        }
    }
    CameraImageRecognizer recognizer;
    std::vector<uint8_t> pixels;
};

TEST_F(RecognizerHooksTest, SegmentWithoutImageLogsAndDropsTheResult) {
    // The capture starts after SetUp() has run init(), so the manager's init line counted below
    // comes from the first Segment() call.
    lumora_test::FrameworkLogCapture log;
    frame(false);
    EXPECT_TRUE(recognizer.Segment());
    EXPECT_EQ(recognizer.getSegmentResult(), nullptr);
    EXPECT_EQ(log.count("fatal image can't be null"), 1u);
    EXPECT_EQ(log.count("HumanSegmentManager init successed"), 1u);
    EXPECT_EQ(log.count("vnn vnn/humansegment/model"), 1u);
    // The same recognizer again, now with the image: a result object appears although its mask
    // stays empty.
    frame(true);
    EXPECT_TRUE(recognizer.Segment());
    ASSERT_NE(recognizer.getSegmentResult(), nullptr);
    EXPECT_TRUE(recognizer.getSegmentResult()->mask.empty());
    EXPECT_EQ(log.count("HumanSegmentManager init successed"), 1u) << "initialised once";
    EXPECT_TRUE(recognizer.handAnalyze());
    EXPECT_FALSE(recognizer.handAnalyze()) << "once per segmentation or gesture step";
}

TEST_F(RecognizerHooksTest, HooksNeedAConfiguration) {
    CameraImageRecognizer bare;
    EXPECT_FALSE(bare.Segment());
    bare.handGestureProcess();
    EXPECT_EQ(bare.handResult(), nullptr);
    // Asked twice so that the first refusal is shown to leave nothing behind that changes the
    // answer.
    EXPECT_FALSE(bare.queryNnCapability(0));
    EXPECT_FALSE(bare.queryNnCapability(0));
}

TEST_F(RecognizerHooksTest, StubGestureLibraryNeverReportsAHand) {
    frame(true);
    for (int i = 0; i < 5; ++i) {
        recognizer.handGestureProcess();
    }
    ASSERT_NE(recognizer.handResult(), nullptr);
    EXPECT_FALSE(recognizer.handResult()->valid);
    EXPECT_EQ(recognizer.handResult()->gestureType, nuimg::HAND_GESTURE_NONE);
    EXPECT_TRUE(recognizer.hands().empty());
}

// A valid hand (as a real library would report it) seen every 100 ms.
TEST_F(RecognizerHooksTest, HandIsTrackedAfter250MsAndDroppedAfterA200MsGap) {
    FakeClock clock(1000000);
    frame(true);
    recognizer.handGestureProcess();  // makes the result
    const float box[4] = {10, 10, 40, 40};
    // The planted hand has to survive the later handGestureProcess() calls; the hand list filling
    // up below shows that it does.
    recognizer.handResult()->valid = true;
    std::copy(box, box + 4, recognizer.handResult()->box);
    const size_t tracked[] = {0, 0, 0, 1};  // presence 0, 100, 200, 300 ms
    for (size_t expected : tracked) {
        clock.advance(100);
        recognizer.handGestureProcess();
        EXPECT_EQ(recognizer.hands().size(), expected);
    }
    // The gap counts from the last step that saw a valid hand, which is the end of the loop above:
    // 200 ms later the hand is still listed, one more millisecond removes it.
    recognizer.handResult()->valid = false;
    clock.advance(200);
    recognizer.handGestureProcess();
    EXPECT_EQ(recognizer.hands().size(), 1u) << "a 200 ms gap keeps the hand";
    clock.advance(1);
    recognizer.handGestureProcess();
    EXPECT_TRUE(recognizer.hands().empty()) << "201 ms drops it";
}

TEST(HandAnalyzing, OverlapDecidesBetweenKeepingAndReseeding) {
    nuimg::HandGestureResult first;
    first.valid = true;
    const float box[4] = {0, 0, 100, 100};
    std::copy(box, box + 4, first.box);
    first.gestureType = 20;
    HandAnalyzing hand(first);
    EXPECT_TRUE(hand.isGesture(20));
    EXPECT_TRUE(hand.isGesture(HandAnalyzing::kGestureFamily));
    // Boxes are x, y, width, height, so for 0, 0, 100, 100 anchor 0 has the centre x of 50 and
    // anchor 8 the bottom y of 100.
    EXPECT_EQ(hand.getAnchors()[0].x, 50.0f);
    EXPECT_EQ(hand.getAnchors()[8].y, 100.0f);

    struct Case { float box[4]; float kept[4]; float ratio; };
    // Half overlap: 50x100 shared over 100x100 kept gives 0.5. Inside: 50 * 50 / 10000 is 0.25.
    // Around: 100 * 100 / (50 * 25) is 8, so the ratio is not capped at 1.
    const Case cases[] = {
        {{0, 0, 100, 100}, {0, 0, 100, 100}, 1.0f},  // the same box
        {{0, 0, 100, 50}, {0, 0, 100, 50}, 1.0f},    // the same oblong box: an unmoved hand
        {{50, 0, 100, 100}, {0, 0, 100, 100}, 0.5f},   // half overlaps
        {{200, 0, 100, 100}, {0, 0, 100, 100}, 0.0f},  // disjoint
        {{10, 10, 50, 50}, {0, 0, 100, 100}, 0.25f},   // inside the kept box: width^2 / kept area
        {{0, 0, 100, 100}, {10, 10, 50, 25}, 8.0f},    // around the kept box
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(HandAnalyzing::overlapRatio(c.box, c.kept), c.ratio)
            << c.box[0] << "," << c.box[2] << " against " << c.kept[2] << "x" << c.kept[3];
    }
    // Within 5 % of a full overlap nothing changes, not even the gesture.
    nuimg::HandGestureResult same = first;
    same.gestureType = 21;
    const float seed = hand.seed();
    hand.update(same);
    EXPECT_EQ(hand.getGestureType(), 20);
    EXPECT_EQ(hand.seed(), seed);
    nuimg::HandGestureResult shifted = first;
    // Moved 40 to the right, the boxes share 60 of 100 columns, a ratio of 0.6. That is outside
    // the 5 % band, so the hand takes the new gesture and box, and anchor 1 lands on the new left
    // edge.
    shifted.box[0] = 40;
    shifted.gestureType = 22;
    hand.update(shifted);
    EXPECT_EQ(hand.getGestureType(), 22);
    EXPECT_EQ(hand.getAnchors()[1].x, 40.0f);
}

}  // namespace
}  // namespace nuvik
