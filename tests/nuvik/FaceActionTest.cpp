/*
 * Checks the head, mouth and eye queries that a face history answers with 0 or 1 from its recent
 * entries. A history is built from one sample face with small edits, one entry for each edit,
 * oldest first, and is then asked through checkAction(). Queries are not free of side effects:
 * they can shorten the history, use up entries or repeat an answer given shortly before. For that
 * reason the tests install a fake clock before building a history, and the order of their queries
 * matters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/src/FaceAnalyzingManager.h"
#include "tests/libs/time/FakeClock.h"
#include "tests/support/HostFaces.h"

namespace nuvik {
namespace {

using Edit = std::function<void(detector::TrackedFaceRecord&)>;

// The edit works on the host record before the shape is built, so edited points and angles pass
// through the same builder as unedited ones.
std::shared_ptr<detector::FaceShape> shapeWith(const Edit& edit) {
    detector::TrackedFaceRecord face = lumora_test::astronautFace();
    edit(face);
    return detector::buildFaceShape(face, 3, 3.0f);
}

// A history whose entries, oldest first, are the astronaut face edited each way.
FaceAnalyzingManager historyOf(const std::vector<Edit>& oldestFirst) {
    // The constructor makes the first entry itself, so the loop starts at 1; each update() then
    // puts a newer entry in front.
    FaceAnalyzingManager history(shapeWith(oldestFirst.front()), 320.0f, 180.0f);
    for (size_t i = 1; i < oldestFirst.size(); ++i) {
        auto f = std::make_shared<FaceDetectorFeature>(320.0f, 180.0f);
        f->setShape(shapeWith(oldestFirst[i]));
        history.update(f);
    }
    return history;
}

Edit angles(float pitch, float yaw) {
    // Captures by value, because the returned edit runs after this function's arguments are gone.
    return [=](detector::TrackedFaceRecord& f) {
        f.pitch = -pitch;  // the shape negates the host's angles
        f.yaw = -yaw;
    };
}

const Edit kSame = [](detector::TrackedFaceRecord&) {};
// Upper lid of eye A on its lower lid (host ring points 6 and 2).
const Edit kEyeAClosed = [](detector::TrackedFaceRecord& f) {
    f.points[detector::host::EYE_A_RING + 6][0] = f.points[detector::host::EYE_A_RING + 2][0];
    f.points[detector::host::EYE_A_RING + 6][1] = f.points[detector::host::EYE_A_RING + 2][1];
};

TEST(FaceAction, MotionAndShapeQueries) {
    FakeClock clock(5000);
    struct Case { const char* what; std::vector<Edit> oldestFirst; int32_t kind; int32_t expected; size_t historyAfter; };
    // y grows downward, so taking 20 away lifts the inner upper lip off the lower one.
    const Edit mouthOpen = [](detector::TrackedFaceRecord& f) { f.points[detector::host::UPPER_LIP_INNER + 2][1] -= 20; };
    // A shake needs the yaw to turn back: 0, 5, 0, 5, 0 counts, a steady 0, 5, 10, 15 does not.
    // The last column shows the side effect: a found shake or nod leaves one entry, a blink leaves
    // all five.
    const Case cases[] = {
        {"closed mouth", {kSame}, FACE_ACTION_MOUTH_OPEN, 0, 1},
        {"open mouth", {mouthOpen}, FACE_ACTION_MOUTH_OPEN, 1, 1},
        {"shake", {angles(0, 0), angles(0, 5), angles(0, 0), angles(0, 5), angles(0, 0)}, FACE_ACTION_HEAD_SHAKE, 1, 1},
        {"turn one way", {angles(0, 0), angles(0, 5), angles(0, 10), angles(0, 15)}, FACE_ACTION_HEAD_SHAKE, 0, 4},
        {"nod", {angles(-5, 0), angles(-1, 0), angles(3, 0), angles(0, 0)}, FACE_ACTION_NOD, 1, 1},
        {"blink A", {kSame, kSame, kEyeAClosed, kSame, kSame}, FACE_ACTION_BLINK_A, 1, 5},
        {"blink either", {kSame, kSame, kEyeAClosed, kSame, kSame}, FACE_ACTION_BLINK, 1, 5},
        {"no blink of B", {kSame, kSame, kEyeAClosed, kSame, kSame}, FACE_ACTION_BLINK_B, 0, 5},
        {"blink needs 5 entries", {kSame, kEyeAClosed, kSame, kSame}, FACE_ACTION_BLINK_A, 0, 4},
        {"kind 10", {kSame}, FACE_ACTION_UNUSED_10, 0, 1},
        {"unknown kind", {kSame}, 99, 0, 1},
    };
    for (const Case& c : cases) {
        FaceAnalyzingManager history = historyOf(c.oldestFirst);
        EXPECT_EQ(history.checkAction(c.kind), c.expected) << c.what;
        EXPECT_EQ(history.history().size(), c.historyAfter) << c.what;
    }
}

TEST(FaceAction, BlinkUsesEachFeatureOnceAndRepeatsWithin20Ms) {
    FakeClock clock(5000);
    FaceAnalyzingManager history = historyOf({kSame, kSame, kEyeAClosed, kSame, kSame});
    EXPECT_EQ(history.checkAction(FACE_ACTION_BLINK_A), 1);
    EXPECT_EQ(history.checkAction(FACE_ACTION_BLINK_A), 1) << "within 20 ms: the last answer";
    // At exactly 20 ms the stored answer no longer holds and the entries are examined again.
    clock.advance(20);
    EXPECT_EQ(history.checkAction(FACE_ACTION_BLINK_A), 0) << "the closed entry is used up";
}

TEST(FaceAction, EyeReappearsAfterADip) {
    FakeClock clock(5000);
    const Edit hidden = [](detector::TrackedFaceRecord& f) {
        for (int i = 0; i < 8; ++i) {
            f.visibilities[detector::host::EYE_A_RING + i] = 0.2f;
        }
        f.visibilities[detector::host::EYE_A_CENTRE_VISIBILITY] = 0.2f;
    };
    FaceAnalyzingManager history = historyOf({hidden, hidden, hidden});
    EXPECT_EQ(history.checkAction(FACE_ACTION_EYE_A_REAPPEAR), 0) << "not within 1 ms of the first query";
    clock.advance(25);
    EXPECT_EQ(history.checkAction(FACE_ACTION_EYE_A_REAPPEAR), 0) << "hidden: the dip";
    for (int i = 0; i < 5; ++i) {
        auto f = std::make_shared<FaceDetectorFeature>(320.0f, 180.0f);
        f->setShape(shapeWith(kSame));
        history.update(f);
    }
    int answers = 0;
    for (int i = 0; i < 15; ++i) {
        // Steps of 25 ms stay clear of the 20 ms in which the blink query repeats its answer.
        clock.advance(25);
        answers += history.checkAction(FACE_ACTION_EYE_A_REAPPEAR);
    }
    // Adds up the 1 answers: the eye counts as reappeared in 11 of the 15 queries, not in just
    // one.
    EXPECT_EQ(answers, 11);
}

}  // namespace
}  // namespace nuvik
