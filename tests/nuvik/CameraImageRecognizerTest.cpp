#include <gtest/gtest.h>

#include <vector>

#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/base/src/image/ImagePool.h"
#include "nuvik/detector/src/TrackedFaceStore.h"
#include "nuvik/src/CameraImageRecognizer.h"
#include "nuvik/src/NuvikUserData.h"
#include "tests/support/FrameworkLogCapture.h"
#include "tests/support/HostFaces.h"

namespace nuvik {
namespace {

using lumora_test::faceWithId;

// Drives the recognizer the way the filter manager does on detection frames.
class CameraImageRecognizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        recognizer.init(config);
        pixels.assign(1280 * 720 * 4, 0x80);
    }
    void TearDown() override {
        // The store outlives the fixture; without this the faces of one test would still be set
        // when the next one starts.
        detector::setTrackedFaces(nullptr, 0);
        nuimg::purgeImagePool();
    }
    // Hands the host's faces over and runs one detection frame.
    void detectionFrame(const std::vector<detector::TrackedFaceRecord>& faces, bool withImage = true) {
        // Packed into a member and not a local, so the memory handed to the store on the next line
        // stays alive after this function returns.
        hostArray = lumora_test::hostRecords(faces);
        detector::setTrackedFaces(hostArray.data(), int32_t(faces.size()));
        auto processor = recognizer.getImagePrefixProcessor();
        processor->setImage(pixels.data(), 1280, 720, nuimg::IMAGE_FORMAT_BGRA);
        if (withImage) {
            processor->addScaleFormat(nuimg::RECOGNITION_FACE, nuimg::IMAGE_FORMAT_RGBA, true, 0.0f, 0);
        }
        // A failed ASSERT here leaves only this helper; the calling test still runs on to its own
        // checks.
        ASSERT_TRUE(recognizer.detectTrackTotal());
    }
    // Ids in list order, so comparing the result checks the order of the histories as well as
    // which faces are present.
    std::vector<int32_t> ids() const {
        std::vector<int32_t> out;
        for (const auto& h : recognizer.faces()) {
            out.push_back(h->getId());
        }
        return out;
    }

    NuvikUserData config;
    CameraImageRecognizer recognizer;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> hostArray;
};

TEST(CameraImageRecognizer, WithoutConfigurationNothingIsDetected) {
    CameraImageRecognizer recognizer;
    EXPECT_FALSE(recognizer.detectTrackTotal());
    // Repeated to show that a refused detection does not make the next one succeed.
    EXPECT_FALSE(recognizer.detectTrackTotal());
    EXPECT_EQ(recognizer.getDetectResult(), nullptr);
    EXPECT_TRUE(recognizer.WaitComplete());
    EXPECT_TRUE(recognizer.faces().empty());
}

TEST(CameraImageRecognizer, InitJoinsModelDirectoriesAndSetsTheScale) {
    // The root must be set before init(), which joins the model directories to it. It belongs to a
    // process-wide object, so it is put back at the end for the other tests.
    ResourceManager::getInstance().setReadRoot("root/");
    lumora_test::FrameworkLogCapture log;
    struct Case { uint32_t chainFlags; float expected; };
    // Flag value 16 alone gives a default scale of 4; adding the read-texture flag brings it to 1.
    for (const Case& c : {Case{16, 4.0f}, Case{NUVIK_FILTER_CHAIN_FLAG_READ_TEXTURE | 16, 1.0f}}) {
        NuvikUserData config;
        config.chainFlags = c.chainFlags;
        CameraImageRecognizer recognizer;
        recognizer.init(config);
        EXPECT_EQ(recognizer.getImagePrefixProcessor()->defaultScale(), c.expected);
        EXPECT_TRUE(recognizer.detectTrackTotal());
    }
    // The capture spans both passes of the loop, so each line written once per recognizer is
    // counted twice.
    EXPECT_EQ(log.count("zelto root/zelto/alignment/models"), 2u);
    EXPECT_EQ(log.count("DetectorManager init successed"), 2u);
    EXPECT_EQ(log.count("recognize_jump_frame_ 0"), 2u);
    ResourceManager::getInstance().setReadRoot("");
}

TEST_F(CameraImageRecognizerTest, FirstDetectionMakesAHistoryAndLogsTheChange) {
    lumora_test::FrameworkLogCapture log;
    detectionFrame({faceWithId(4, 152, 49)});
    EXPECT_TRUE(recognizer.isFaceChanged());
    EXPECT_TRUE(recognizer.isFaceMoved());
    ASSERT_NE(recognizer.getDetectResult(), nullptr);
    // The result carries the size of the reduced image: 1280 / 4 is 320 and 720 / 4 is 180.
    EXPECT_EQ(recognizer.getDetectResult()->width, 320.0f);
    EXPECT_EQ(recognizer.getDetectResult()->height, 180.0f);
    EXPECT_TRUE(recognizer.WaitComplete());
    ASSERT_EQ(ids(), std::vector<int32_t>{4});
    float w, h;
    recognizer.faces()[0]->getImageSize(w, h);
    EXPECT_EQ(w, 320.0f);
    EXPECT_EQ(h, 180.0f);
    EXPECT_NE(recognizer.faces()[0]->getLandmarks(detector::SHAPE_165), nullptr);
    // The logged position is the one the host gave, 152 and 49, not divided by the image scale.
    EXPECT_EQ(log.count("face 0 x 152 y  49 w 145 h 145"), 1u);
    EXPECT_EQ(log.count("size from 0 to 1"), 1u);
    // A second wait after the same detection changes nothing.
    log.clear();
    EXPECT_FALSE(recognizer.DetectorWaiteAligned());
    EXPECT_TRUE(recognizer.WaitComplete());
    EXPECT_EQ(recognizer.faces()[0]->history().size(), 1u);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(CameraImageRecognizerTest, HistoriesFollowTheHostIds) {
    detectionFrame({faceWithId(7), faceWithId(9)});
    recognizer.WaitComplete();
    ASSERT_EQ(ids(), (std::vector<int32_t>{7, 9}));
    // Held on to so that a later comparison can show that face 9 keeps the very same history
    // object when it moves from index 1 to index 0.
    const auto history9 = recognizer.faces()[1];

    // Same ids in the other order: nothing dropped or made, nothing logged.
    lumora_test::FrameworkLogCapture log;
    detectionFrame({faceWithId(9), faceWithId(7)});
    recognizer.WaitComplete();
    // The list keeps its own order, 7 then 9, although the host now names 9 first.
    EXPECT_EQ(ids(), (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(recognizer.faces()[0]->history().size(), 2u);
    EXPECT_EQ(recognizer.faces()[1]->history().size(), 2u);
    EXPECT_TRUE(log.lines().empty());

    // 9 only: 7 is dropped, 9 keeps its history and gains a feature.
    detectionFrame({faceWithId(9)});
    recognizer.WaitComplete();
    ASSERT_EQ(ids(), std::vector<int32_t>{9});
    EXPECT_EQ(recognizer.faces()[0], history9);
    // Face 9 was in all three detections so far, hence three entries; the count falling from 2 to
    // 1 is what brings the log lines back.
    EXPECT_EQ(history9->history().size(), 3u);
    EXPECT_EQ(log.count("face 0 x  10 y  20 w 145 h 145"), 1u);
    EXPECT_EQ(log.count("size from 2 to 1"), 1u);

    // No faces: the list empties. When 7 returns it is a new history.
    log.clear();
    detectionFrame({});
    recognizer.WaitComplete();
    EXPECT_TRUE(recognizer.faces().empty());
    EXPECT_EQ(log.count("size from 1 to 0"), 1u);
    detectionFrame({faceWithId(7)});
    recognizer.WaitComplete();
    ASSERT_EQ(ids(), std::vector<int32_t>{7});
    EXPECT_EQ(recognizer.faces()[0]->history().size(), 1u);
}

// Host boxes are whole pixels, so a 1-pixel step is the only "moved but not
// changed" case; the flags compare each detection with the one before.
TEST_F(CameraImageRecognizerTest, FlagsFollowTheFirstFaceBoxAndCount) {
    struct Step { int32_t x, y, faces; bool changed, moved; };
    // The rows form one sequence on one recognizer: each is judged against the row before it, so
    // they cannot be reordered or run alone. Example: 101,50 to 101,52 is a step of 2 and sets
    // both flags, while 100 to 101 is a step of 1 and sets only moved.
    const Step steps[] = {
        {100, 50, 1, true, true},    // first detection: the count goes from 0 to 1
        {100, 50, 1, false, false},
        {101, 50, 1, false, true},   // exactly 1: moved only
        {101, 52, 1, true, true},    // 2: changed
        {101, 52, 2, true, true},    // the count changes
        {101, 52, 2, false, false},
        {101, 52, 0, true, true},
        {101, 52, 0, false, false},  // no faces either time
    };
    for (const Step& s : steps) {
        std::vector<detector::TrackedFaceRecord> faces;
        for (int i = 0; i < s.faces; ++i) {
            // Only the first face follows the row's position. A second face stays at 5,5, so it
            // can affect the flags through the count alone.
            faces.push_back(faceWithId(1 + i, i == 0 ? s.x : 5, i == 0 ? s.y : 5));
        }
        detectionFrame(faces);
        EXPECT_EQ(recognizer.isFaceChanged(), s.changed) << s.x << "," << s.y << " faces " << s.faces;
        EXPECT_EQ(recognizer.isFaceMoved(), s.moved) << s.x << "," << s.y << " faces " << s.faces;
        recognizer.WaitComplete();
        EXPECT_EQ(recognizer.faces().size(), size_t(s.faces));
    }
    // The last row left both flags clear, so what is seen here comes from the mark alone, without
    // a detection.
    recognizer.markFaceChanged();
    EXPECT_TRUE(recognizer.isFaceChanged());
    EXPECT_TRUE(recognizer.isFaceMoved());
}

// A detection frame without a prepared image: the faces of the previous
// detection would be of another frame (another size, another place), so the
// list is empty for that frame and the next detection starts new histories.
TEST_F(CameraImageRecognizerTest, MissingImageClearsTheFacesForThatFrame) {
    detectionFrame({faceWithId(3)});
    recognizer.WaitComplete();
    ASSERT_EQ(ids(), std::vector<int32_t>{3});
    detectionFrame({faceWithId(3), faceWithId(4)}, false);
    EXPECT_EQ(recognizer.getDetectResult(), nullptr);
    EXPECT_TRUE(recognizer.isFaceChanged());
    recognizer.WaitComplete();
    EXPECT_TRUE(ids().empty());
    detectionFrame({faceWithId(3)});
    recognizer.WaitComplete();
    ASSERT_EQ(ids(), std::vector<int32_t>{3});
    EXPECT_EQ(recognizer.faces()[0]->history().size(), 1u);
}

TEST_F(CameraImageRecognizerTest, RequestAlignWithoutWorkerStillRefreshesTheList) {
    detectionFrame({faceWithId(3)});
    recognizer.WaitComplete();
    // WaitComplete() has already dealt with the only detection, so there is nothing left to wait
    // for.
    EXPECT_FALSE(recognizer.DetectorWaiteAligned());
    // The request alone makes the next wait report work, and that wait adds a second entry to the
    // history although no new detection ran.
    recognizer.requestAlign(true);
    EXPECT_TRUE(recognizer.DetectorWaiteAligned());
    EXPECT_EQ(recognizer.faces()[0]->history().size(), 2u);
}

}  // namespace
}  // namespace nuvik
