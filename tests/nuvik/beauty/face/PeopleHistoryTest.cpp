// The face reshaping's people history: matching by position, the fading
// weights of a face that is gone, and the short feature history.
#include <gtest/gtest.h>

#include "nuvik/beauty/src/face/FaceAdjustMeshRenderer.h"
#include "tests/nuvik/beauty/face/ReshapeFaces.h"

namespace nuvik {
namespace {

using Renderer = FaceAdjustMeshRenderer;
using People = std::vector<std::shared_ptr<FaceInfoOfPeople>>;

// Runs one frame: people carries the state from call to call, while the output faces and weights
// start empty each time. Pass out to see the faces that go with the weights.
std::vector<float> weightsOf(const FaceList& faces, People& people, FaceList* out = nullptr) {
    FaceList outFaces;
    std::vector<float> weights;
    Renderer::updatePeople(faces, people, outFaces, weights);
    if (out) *out = outFaces;
    return weights;
}

TEST(PeopleHistoryTest, AFaceThatLeavesFadesOutOverNineFrames) {
    const auto face = reshape_test::faceHistory(reshape_test::photoFace(), 512, 512);
    People people;
    EXPECT_EQ(weightsOf({face}, people), std::vector<float>{1.0f});
    EXPECT_EQ(people.front()->lostFrames, 0);
    // Matched again: restarted, weight 1 on every frame it is seen.
    EXPECT_EQ(weightsOf({face}, people), std::vector<float>{1.0f});
    EXPECT_EQ(weightsOf({face}, people), std::vector<float>{1.0f});
    // Three sightings leave one feature, since each match restarts the history instead of adding
    // to it.
    EXPECT_EQ(people.front()->history.size(), 1u);
    // Then gone: 1 to 8 as the table gives, and removed at 9.
    const float expected[] = {0.99955f, 0.94968f, 0.83321f, 0.67270f, 0.49074f, 0.30991f, 0.15279f, 0.04196f};
    // Each pass is one frame without faces, so the order of the table is the order of the fade.
    for (float w : expected) {
        FaceList out;
        const auto weights = weightsOf({}, people, &out);
        ASSERT_EQ(weights.size(), 1u);
        // The expected weights are rounded to five decimals, hence the tolerance.
        EXPECT_NEAR(weights[0], w, 1e-5f);
        EXPECT_EQ(out.front(), face) << "the last known face stays in the output";
    }
    // The ninth empty frame, after the eight of the loop: the person goes and no weight is
    // returned.
    EXPECT_TRUE(weightsOf({}, people).empty());
    EXPECT_TRUE(people.empty());
}

TEST(PeopleHistoryTest, AReturningFaceRestartsAndFarFacesArePeopleOfTheirOwn) {
    const auto a = reshape_test::faceHistory(reshape_test::photoFace(), 1024, 512);
    // Shifted by half the image's width, too far to be matched with a.
    const auto b = reshape_test::faceHistory(reshape_test::photoFace(1.0f, 512.0f), 1024, 512);
    const auto aMoved = reshape_test::faceHistory(reshape_test::photoFace(1.0f, 8.0f, 4.0f, 7), 1024, 512);
    People people;
    FaceList out;
    weightsOf({a, b}, people, &out);
    EXPECT_EQ(out, (FaceList{a, b}));
    // Two frames without a are well short of the nine that remove it, so its entry is still there
    // to be matched.
    weightsOf({b}, people);
    weightsOf({b}, people);
    // a is back a little moved, with another id: the same person, weight 1.
    const auto weights = weightsOf({aMoved, b}, people, &out);
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(out[0], aMoved);
    EXPECT_EQ(weights[0], 1.0f);
}

TEST(PeopleHistoryTest, HistoryKeepsTenAndCollapsesToOneConsistentFeature) {
    FaceInfoOfPeople person;
    const auto near = reshape_test::faceHistory(reshape_test::photoFace(), 512, 512)->getLatestFeature();
    const auto far = reshape_test::faceHistory(reshape_test::photoFace(1.0f, 400.0f), 1024, 512)->getLatestFeature();
    person.addFeature(nullptr);
    EXPECT_TRUE(person.history.empty());
    // One far and then ten near: the eleventh add pushes out far, the only one of its kind.
    for (int i = 0; i < 11; ++i) person.addFeature(i == 0 ? far : near);
    EXPECT_EQ(person.history.size(), 10u);
    EXPECT_EQ(person.history.front(), near) << "the eleventh drops the oldest";
    // Puts far back as the oldest, with nine near behind it that collapsing must drop.
    person.history.front() = far;
    person.collapseHistory();
    EXPECT_EQ(person.history, (std::vector<std::shared_ptr<FaceDetectorFeature>>{far}))
        << "only the oldest itself is the same face as the oldest";
    person.restart();
    EXPECT_TRUE(person.history.empty());
    EXPECT_EQ(person.lostFrames, -1);

    // Below the lower edge, halfway ((0.55 - 0.1) / 0.9 = 0.5) and beyond the upper edge, where
    // the result stays at 1.
    const struct {
        float x, y;
    } steps[] = {{0.05f, 0.0f}, {0.55f, 0.5f}, {1.2f, 1.0f}};
    for (const auto& s : steps) EXPECT_NEAR(smoothStep(0.1f, 1.0f, s.x), s.y, 1e-6f) << s.x;
}

}  // namespace
}  // namespace nuvik
