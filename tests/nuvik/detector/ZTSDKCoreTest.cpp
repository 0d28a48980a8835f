#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "lumora/sdk/src/DetectorToHostLog.h"
#include "lumora_engine.h"
#include "nuvik/detector/src/TrackedFaceStore.h"
#include "nuvik/detector/src/ZTSDKCore.h"
#include "tests/support/FailureCapture.h"
#include "tests/support/FrameworkLogCapture.h"
#include "tests/support/HostFaces.h"
#include "tests/support/LogCapture.h"

namespace detector {
namespace {

class ZTSDKCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZTSDKCore::getInstance().setFaceModelParam(FaceModelParam{});
        lumora::routeDetectorLineToHostLog();
    }
    void TearDown() override {
        ZTSDKCore::getInstance().release();
        setTrackedFaces(nullptr, 0);
    }
    // The detection image of the sample photo's face records.
    TrackerImage image{0, 512, 512, nullptr};
};

TEST_F(ZTSDKCoreTest, NotInitialisedLeavesTheResultAlone) {
    ZTSDKCore& core = ZTSDKCore::getInstance();
    core.release();
    const auto bytes = lumora_test::hostRecords({lumora_test::faceWithId(1)});
    // A face is on offer, so the empty result below comes from the missing init() and not from a
    // missing face.
    setTrackedFaces(bytes.data(), 1);
    DetectResult result;
    EXPECT_EQ(core.faceDetect(image, &result), ZTSDKCore::kNotInitialised);
    EXPECT_EQ(core.ztInitTracker("models"), ZTSDKCore::kNotInitialised);
    EXPECT_EQ(result.faceCount, 0);
    EXPECT_TRUE(result.faces.empty());
}

TEST_F(ZTSDKCoreTest, NoHostFacesReportsCountZero) {
    ZTSDKCore& core = ZTSDKCore::getInstance();
    core.init();
    // Starting the capture after init() keeps anything that call might log out of lines()[0].
    lumora_test::LogCapture sdkLog;
    DetectResult result;
    EXPECT_EQ(core.faceDetect(image, &result), ZTSDKCore::kOk);
    EXPECT_FALSE(result.hasFaces);
    EXPECT_EQ(result.faceCount, 0);
    EXPECT_TRUE(result.faces.empty());
    ASSERT_EQ(sdkLog.count("tracked face count: 0\n"), 1u);
    // With position 0, rfind can match only at the start, which makes this a prefix test.
    EXPECT_EQ(sdkLog.lines()[0].rfind("[DEBUG][", 0), 0u);
    // The location is compared as literal text, so the logged line number has to stay 205.
    EXPECT_NE(sdkLog.lines()[0].find("nuvik/detector/src/ZTSDKCore:205(detector::ZTSDKCore::faceDetect): "),
              std::string::npos);
}

TEST_F(ZTSDKCoreTest, OneShapePerRecordInArrayOrderEvenWithSharedIds) {
    ZTSDKCore& core = ZTSDKCore::getInstance();
    core.init();
    const auto bytes =
        lumora_test::hostRecords({lumora_test::faceWithId(5, 1), lumora_test::faceWithId(5, 2), lumora_test::faceWithId(8, 3)});
    setTrackedFaces(bytes.data(), 3);
    lumora_test::LogCapture sdkLog;
    DetectResult result;
    EXPECT_EQ(core.faceDetect(image, &result), ZTSDKCore::kOk);
    EXPECT_EQ(sdkLog.count("tracked face count: 3\n"), 1u);
    EXPECT_TRUE(result.hasFaces);
    EXPECT_EQ(result.faceCount, 3);
    ASSERT_EQ(result.faces.size(), 3u);
    const int ids[] = {5, 5, 8};
    for (int i = 0; i < 3; ++i) {
        // The ids alone cannot tell the first two records apart; x can, as it carries the second
        // argument of faceWithId (1, 2, 3).
        EXPECT_EQ(result.faces[i]->faceId, ids[i]);
        EXPECT_EQ(result.faces[i]->x, float(i + 1));
        EXPECT_NE(result.faces[i]->find(SHAPE_95), nullptr);
        EXPECT_NE(result.faces[i]->find(SHAPE_165), nullptr);
    }
}

// The repeated id is heard once, not on every detection.
TEST_F(ZTSDKCoreTest, ARepeatedIdIsReportedOnce) {
    ZTSDKCore& core = ZTSDKCore::getInstance();
    core.init();
    const auto bytes = lumora_test::hostRecords(
        {lumora_test::faceWithId(5, 1), lumora_test::faceWithId(5, 2), lumora_test::faceWithId(5, 3)});
    setTrackedFaces(bytes.data(), 3);
    lumora_test::FailureCapture failures;
    for (int frame = 0; frame < 3; ++frame) {
        DetectResult result;
        core.faceDetect(image, &result);
    }
    ASSERT_EQ(failures.messages().size(), 1u);
    EXPECT_EQ(failures.messages()[0].rfind("tracked face id repeated \"5\": ", 0), 0u);
}

// At most LUMORA_MAX_FACES usable faces, the first ones in array order (left
// out ones do not count); one line per host call while there are more.
TEST_F(ZTSDKCoreTest, FacesBeyondTheLimitAreIgnoredWithOneLinePerCall) {
    ZTSDKCore& core = ZTSDKCore::getInstance();
    core.init();
    std::vector<TrackedFaceRecord> faces;
    TrackedFaceRecord unusable = lumora_test::faceWithId(0);
    unusable.box[2] = 0;
    faces.push_back(unusable);
    for (int32_t id = 1; id <= 20; ++id) faces.push_back(lumora_test::faceWithId(id));
    const auto bytes = lumora_test::hostRecords(faces);
    lumora_test::LogCapture sdkLog;
    const auto limitLines = [&] { return sdkLog.count("21 tracked faces: only the first 16 usable ones are used"); };
    for (int call = 1; call <= 2; ++call) {
        setTrackedFaces(bytes.data(), int32_t(faces.size()));
        for (int frame = 0; frame < 3; ++frame) {
            DetectResult result;
            EXPECT_EQ(core.faceDetect(image, &result), ZTSDKCore::kOk);
            ASSERT_EQ(result.faces.size(), size_t(LUMORA_MAX_FACES));
            EXPECT_EQ(result.faceCount, LUMORA_MAX_FACES);
            EXPECT_EQ(result.faces.front()->faceId, 1);
            EXPECT_EQ(result.faces.back()->faceId, 16);
        }
        EXPECT_EQ(limitLines(), size_t(call));
    }
    setTrackedFaces(bytes.data() + 5 * LUMORA_TRACKED_FACE_STRIDE, LUMORA_MAX_FACES);
    DetectResult result;
    core.faceDetect(image, &result);
    EXPECT_EQ(result.faces.size(), size_t(LUMORA_MAX_FACES));
    EXPECT_EQ(limitLines(), 2u) << "exactly the limit: no line";
}

// A record with a value that is not a finite number among those the shapes
// are built from, an empty box, or a box or point further outside the
// detection image than the box's size, is left out with one line; the others
// keep their order. Points 90 to 93 are not read, so they do not count.
TEST_F(ZTSDKCoreTest, ARecordWithANonFiniteValueIsLeftOut) {
    ZTSDKCore& core = ZTSDKCore::getInstance();
    core.init();
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case { const char* field; void (*spoil)(TrackedFaceRecord&, float); float value; bool kept; };
    const Case cases[] = {
        {"point 0 x", [](TrackedFaceRecord& f, float v) { f.points[0][0] = v; }, nan, false},
        {"point 89 y", [](TrackedFaceRecord& f, float v) { f.points[89][1] = v; }, -inf, false},
        {"point 90 x", [](TrackedFaceRecord& f, float v) { f.points[90][0] = v; }, nan, true},
        {"visibility 93", [](TrackedFaceRecord& f, float v) { f.visibilities[93] = v; }, nan, false},
        {"pitch", [](TrackedFaceRecord& f, float v) { f.pitch = v; }, inf, false},
        {"yaw", [](TrackedFaceRecord& f, float v) { f.yaw = v; }, nan, false},
        {"roll", [](TrackedFaceRecord& f, float v) { f.roll = v; }, nan, false},
        // Finite but far from the image: beyond the box's size (145 pixels) outside it.
        {"a huge point", [](TrackedFaceRecord& f, float v) { f.points[40][0] = v; }, 1e30f, false},
        {"a point at -3.4e38", [](TrackedFaceRecord& f, float v) { f.points[3][1] = v; }, -3.4e38f, false},
        {"a point at 1e7", [](TrackedFaceRecord& f, float v) { f.points[60][0] = v; }, 1e7f, false},
        {"a point a face size left", [](TrackedFaceRecord& f, float v) { f.points[0][0] = v; }, -145.0f, true},
        {"a point beyond it", [](TrackedFaceRecord& f, float v) { f.points[0][0] = v; }, -145.5f, false},
        {"a point a face size below", [](TrackedFaceRecord& f, float v) { f.points[9][1] = v; }, 657.0f, true},
        {"a point beyond that", [](TrackedFaceRecord& f, float v) { f.points[9][1] = v; }, 657.5f, false},
        {"a box of width 0", [](TrackedFaceRecord& f, float v) { f.box[2] = int32_t(v); }, 0.0f, false},
        {"a box of negative height", [](TrackedFaceRecord& f, float v) { f.box[3] = int32_t(v); }, -145.0f, false},
        {"a box far right", [](TrackedFaceRecord& f, float v) { f.box[0] = int32_t(v); }, 600.0f, false},
        {"a box half out", [](TrackedFaceRecord& f, float v) { f.box[0] = int32_t(v); }, -100.0f, true},
        {"a box of the largest width", [](TrackedFaceRecord& f, float v) { f.box[2] = int32_t(v); }, 2.1e9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TrackedFaceRecord spoilt = lumora_test::faceWithId(2);
        c.spoil(spoilt, c.value);
        const auto bytes = lumora_test::hostRecords({lumora_test::faceWithId(1), spoilt, lumora_test::faceWithId(3)});
        setTrackedFaces(bytes.data(), 3);
        DetectResult result;
        lumora_test::FailureCapture failures;
        EXPECT_EQ(core.faceDetect(image, &result), ZTSDKCore::kOk);
        EXPECT_EQ(failures.messages().size(), c.kept ? 0u : 1u);
        if (!c.kept && !failures.messages().empty()) {
            EXPECT_EQ(failures.messages()[0].rfind("cannot use tracked face \"2\": ", 0), 0u);
        }
        std::vector<int> ids;
        for (const auto& face : result.faces) ids.push_back(face->faceId);
        EXPECT_EQ(ids, c.kept ? std::vector<int>({1, 2, 3}) : std::vector<int>({1, 3}));
        EXPECT_EQ(result.faceCount, int(ids.size()));
        EXPECT_TRUE(result.hasFaces);
    }
    // The only record unusable: as if the host had given none.
    TrackedFaceRecord lost = lumora_test::faceWithId(4);
    lost.yaw = nan;
    const auto bytes = lumora_test::hostRecords({lost});
    setTrackedFaces(bytes.data(), 1);
    DetectResult result;
    EXPECT_EQ(core.faceDetect(image, &result), ZTSDKCore::kOk);
    EXPECT_FALSE(result.hasFaces);
    EXPECT_EQ(result.faceCount, 0);
    EXPECT_TRUE(result.faces.empty());
}

TEST_F(ZTSDKCoreTest, ParametersAreLoggedAndKept) {
    ZTSDKCore& core = ZTSDKCore::getInstance();
    lumora_test::FrameworkLogCapture log;
    FaceModelParam param;
    param.imgScaleRatio = 1.0f;
    param.shapeFlags = 1;
    core.setFaceModelParam(param);
    ASSERT_EQ(log.lines().size(), 1u);
    // The message carries the ratio and the image size but not shapeFlags, so only the getter
    // below shows that the flags were kept.
    EXPECT_EQ(log.lines()[0].message, "setFaceModelParam imgScaleRatio = 1.000000, imgWidth = 0, imgHeight = 0");
    EXPECT_EQ(log.lines()[0].level, 1);
    EXPECT_EQ(log.lines()[0].line, 140);
    EXPECT_EQ(log.lines()[0].function, "detector::ZTSDKCore::setFaceModelParam");
    EXPECT_EQ(core.getImgScaleRatio(), 1.0f);
    EXPECT_EQ(core.getFaceModelParam()->shapeFlags, 1);
    core.init();
    log.clear();
    EXPECT_EQ(core.ztInitTracker("models"), ZTSDKCore::kOk);
    EXPECT_EQ(log.count("zt_face_tracker_init : 0"), 1u);
}

}  // namespace
}  // namespace detector
