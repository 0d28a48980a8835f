// Face reshaping in short synthetic videos through the C interface, read on a
// coordinate frame: a face moving by fractions of a pixel, landmarks that
// change between two frames, a face that leaves and comes back, a face that
// jumps, and a member linked again after a long pause.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/nuvik/beauty/face/ReshapeProbe.h"
#include "tests/support/HostFaces.h"

namespace reshape_test {
namespace {

float distance(const Point& a, const Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

Point at(const detector::TrackedFaceRecord& face, int i) {
    return {face.points[i][0], face.points[i][1]};
}

// How far the content at landmark i moved.
Point shiftOf(const ReshapeProbe& probe, const detector::TrackedFaceRecord& face, int i) {
    const Point q = probe.whereWent(at(face, i));
    return {q.x - at(face, i).x, q.y - at(face, i).y};
}

// Percent change of the distance between landmarks a and b.
float percent(const ReshapeProbe& probe, const detector::TrackedFaceRecord& face, int a, int b) {
    const float before = distance(at(face, a), at(face, b));
    return 100.0f * (distance(probe.whereWent(at(face, a)), probe.whereWent(at(face, b))) - before) / before;
}

// How far the chin moved down.
float chinShift(const ReshapeProbe& probe, const detector::TrackedFaceRecord& face) {
    return shiftOf(probe, face, 77).y;
}

// The photo's face, 230 pixels wide, its centre at (x, y) of the frame.
detector::TrackedFaceRecord photoFaceAt(float x, float y, int32_t id = 1) {
    detector::TrackedFaceRecord face = movedFace(lumora_test::astronautFace(), 2.5f, x - 555.0f, y - 310.0f);
    face.faceId = id;
    return face;
}

class ReshapeVideoTest : public testing::Test {
protected:
    void SetUp() override {
        if (!probe_.start(1280, 720)) {
            GTEST_SKIP() << "no OpenGL renderer";
        }
    }
    ReshapeProbe probe_;
};

// The warp is as smooth as the face: moving it by a fraction of a pixel
// moves the warp with it and changes neither gain.
TEST_F(ReshapeVideoTest, AFaceMovingByFractionsOfAPixelDoesNotSwim) {
    const float steps[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (const bool eyes : {true, false}) {
        SCOPED_TRACE(eyes ? "eye size 1" : "slim 1");
        const std::vector<EffectParam> params = {sliderParam(eyes ? 204 : 1, 1.0f)};
        std::vector<float> gains;
        float x = 600;
        for (int frame = 0; frame < 18; ++frame) {
            const auto face = photoFaceAt(x, 360);
            probe_.setFaces({face});
            probe_.run(params);
            x += steps[frame % 4];
            if (frame < 2) continue;  // the member is linked
            float gain = 0;
            if (eyes) {
                gain = (percent(probe_, face, 16, 20) + percent(probe_, face, 24, 28)) / 2;
            } else {
                for (int k = 71; k <= 74; ++k) gain += percent(probe_, face, k, k + 9) / 4;
            }
            gains.push_back(gain);
        }
        const auto [low, high] = std::minmax_element(gains.begin(), gains.end());
        EXPECT_GT(std::fabs(*low), eyes ? 8.0f : 2.0f) << "the slider works";
        EXPECT_LE(*high - *low, eyes ? 1.5f : 0.5f) << *low << " to " << *high;
    }
}

// The host's faces are read on every frame: landmarks that move between two
// frames move the warp in both.
TEST_F(ReshapeVideoTest, BothOfTwoFramesFollowFreshLandmarks) {
    const std::vector<EffectParam> params = {sliderParam(2, 1.0f)};
    probe_.setFaces({photoFaceAt(600, 360)});
    probe_.settle(params);
    const float settled = chinShift(probe_, photoFaceAt(600, 360));
    EXPECT_GT(settled, 8.0f);
    for (float x : {606.0f, 612.0f}) {
        SCOPED_TRACE(x);
        const auto face = photoFaceAt(x, 360);
        probe_.setFaces({face});
        probe_.run(params);
        EXPECT_NEAR(chinShift(probe_, face), settled, 0.1f * settled) << "the chin's warp is where the chin is";
    }
}

// When a face leaves, its sliders fade with the same weights as its items, and
// both are back at full strength when it returns.
TEST_F(ReshapeVideoTest, SlidersAndItemsFadeWhenTheFaceLeavesAndReturn) {
    const float weights[] = {0.99955f, 0.94968f, 0.83321f, 0.67270f, 0.49074f, 0.30991f, 0.15279f, 0.04196f, 0.0f};
    const auto face = photoFaceAt(600, 360);
    for (const bool item : {false, true}) {
        SCOPED_TRACE(item ? "duanlian 1" : "chin 1");
        const std::vector<EffectParam> params = {itemParam(1, item ? 1.0f : 0.0f), sliderParam(2, item ? 0.0f : 1.0f)};
        probe_.setFaces({face});
        probe_.settle(params);
        const float full = chinShift(probe_, face);
        EXPECT_GT(std::fabs(full), 8.0f);
        probe_.setFaces({});
        for (float w : weights) {
            probe_.run(params);
            EXPECT_NEAR(chinShift(probe_, face) / full, w, 0.05f);
        }
        probe_.setFaces({face});
        probe_.run(params);
        EXPECT_NEAR(chinShift(probe_, face) / full, 1.0f, 0.03f) << "back at once";
    }
}

// A face that keeps its id but jumps by a face width is reshaped once at its
// new place, not twice until the person of its old place ages out.
TEST_F(ReshapeVideoTest, AFaceThatJumpsIsReshapedOnce) {
    const std::vector<EffectParam> params = {sliderParam(2, 1.0f)};
    const auto there = photoFaceAt(850, 360);
    probe_.setFaces({there});
    probe_.settle(params);
    const float once = chinShift(probe_, there);
    probe_.setFaces({photoFaceAt(600, 360)});
    probe_.settle(params);
    probe_.setFaces({there});
    for (int frame = 0; frame < 3; ++frame) {
        probe_.run(params);
        EXPECT_NEAR(chinShift(probe_, there), once, 0.1f * once) << frame;
    }
}

// A member released while no face was seen keeps no person: the first face
// after it warps only where it is.
TEST_F(ReshapeVideoTest, NoWarpOutlivesItsFaceAcrossARelease) {
    const std::vector<EffectParam> params = {sliderParam(2, 1.0f), itemParam(0, 1.0f)};
    const auto a = photoFaceAt(300, 360, 1);
    probe_.setFaces({a});
    probe_.settle(params);
    EXPECT_GT(probe_.changedPixels(100, 100, 500, 650), 1000);
    probe_.setFaces({});
    for (int frame = 0; frame < 300; ++frame) probe_.run({});
    probe_.setFaces({photoFaceAt(980, 360, 2)});
    for (int frame = 0; frame < 10; ++frame) {
        probe_.run(params);
        EXPECT_EQ(probe_.changedPixels(0, 0, 600, 719), 0) << "frame " << frame << " at the old place";
    }
    EXPECT_GT(probe_.changedPixels(700, 0, 1279, 719), 1000) << "the new face is reshaped";
}

}  // namespace
}  // namespace reshape_test
