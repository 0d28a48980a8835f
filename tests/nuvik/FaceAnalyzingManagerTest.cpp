/*
 * Checks how a face history stores its features, newest first, and what it reports from them: a
 * bounded length, an averaged value, a class vote and plain accessors. The tests build shapes from
 * host records, wrap them in features with a 320x180 image size and push them in with update().
 * Averaging and voting also write their answer into the newest feature, so it matters which
 * feature was added last before the query. The final test looks at single features, with and
 * without a shape.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/src/FaceAnalyzingManager.h"
#include "tests/support/HostFaces.h"

namespace nuvik {
namespace {

std::shared_ptr<detector::FaceShape> shapeOf(const detector::TrackedFaceRecord& face, int32_t flags = 3) {
    return detector::buildFaceShape(face, flags, 3.0f);
}

std::shared_ptr<FaceDetectorFeature> featureOf(const std::shared_ptr<detector::FaceShape>& shape) {
    auto feature = std::make_shared<FaceDetectorFeature>(320.0f, 180.0f);
    feature->setShape(shape);
    return feature;
}

TEST(FaceAnalyzingManager, HistoryGrowsTo60ThenKeepsThe30Newest) {
    const auto shape = shapeOf(lumora_test::astronautFace());
    FaceAnalyzingManager history(shape, 320.0f, 180.0f);
    std::shared_ptr<FaceDetectorFeature> newest;
    // The constructor already made the first entry, so 59 updates bring the history to exactly 60.
    for (int i = 1; i < 60; ++i) {
        newest = featureOf(shape);
        history.update(newest);
    }
    EXPECT_EQ(history.history().size(), 60u);
    // Index 29 is the 30th newest of the 60. The next update cuts the history to those 30 and adds
    // its own feature, which makes 31 with this one at the back.
    const auto thirtiethNewest = history.history()[29];
    newest = featureOf(shape);
    history.update(newest);
    ASSERT_EQ(history.history().size(), 31u);
    EXPECT_EQ(history.history().front(), newest);
    EXPECT_EQ(history.getLatestFeature(), newest);
    EXPECT_EQ(history.history().back(), thirtiethNewest);
    // A null feature is ignored: it neither adds an entry nor trims the history.
    history.update(nullptr);
    EXPECT_EQ(history.history().size(), 31u);
}

TEST(FaceAnalyzingManager, AverageNeedsFiveValuesAndWritesTheNewest) {
    const auto shape = shapeOf(lumora_test::astronautFace());
    FaceAnalyzingManager history(shape, 320.0f, 180.0f);
    // The constructor's own feature is given a value too, so that with the three below four
    // entries hold 10, one short of what the average needs.
    history.history().front()->value = 10;
    for (int i = 0; i < 3; ++i) {
        auto f = featureOf(shape);
        f->value = 10;
        history.update(f);
    }
    EXPECT_EQ(history.history().size(), 4u);
    EXPECT_EQ(history.averagedValue(), -1);
    // Its value is left at 0, which pulls the average of the five down to 8; the query then
    // replaces that 0 with the average.
    auto fifth = featureOf(shape);
    history.update(fifth);
    EXPECT_EQ(history.averagedValue(), 8) << "(0 + 4 * 10) / 5";
    EXPECT_EQ(fifth->value, 8);
}

TEST(FaceAnalyzingManager, VoteOverClassifiedFeatures) {
    const auto shape = shapeOf(lumora_test::astronautFace());
    FaceAnalyzingManager history(shape, 320.0f, 180.0f);
    EXPECT_EQ(history.votedClass(), 0);
    for (uint32_t cls : {2u, 2u, 2u}) {
        auto f = featureOf(shape);
        f->featureClass = cls;
        f->classWeight = 1.0f;
        history.update(f);
    }
    EXPECT_EQ(history.votedClass(), 2);
    // Carries no class of its own. The vote still gives 2 from the older entries and stamps class
    // 2 and weight 1 on this newest one.
    auto plain = featureOf(shape);
    history.update(plain);
    EXPECT_EQ(history.votedClass(), 2);
    EXPECT_EQ(plain->featureClass, 2u);
    EXPECT_EQ(plain->classWeight, 1.0f);
}

TEST(FaceAnalyzingManager, AccessorsReadTheNewestFeature) {
    detector::TrackedFaceRecord face = lumora_test::faceWithId(11);
    face.pitch = 10.0f;
    face.yaw = -20.0f;
    face.roll = 5.0f;
    // Flags of 1 instead of the helper's usual 3 leave the 165-point set out of the shape, which
    // is why those lookups give null below.
    FaceAnalyzingManager history(shapeOf(face, 1), 320.0f, 180.0f);
    float pitch, yaw, roll, w, h;
    history.getAngles(pitch, yaw, roll);
    // The shape holds the host's angles with their signs turned, so 10, -20 and 5 come back as
    // -10, 20 and -5.
    EXPECT_EQ(pitch, -10.0f);
    EXPECT_EQ(yaw, 20.0f);
    EXPECT_EQ(roll, -5.0f);
    history.getImageSize(w, h);
    EXPECT_EQ(w, 320.0f);
    EXPECT_EQ(h, 180.0f);
    EXPECT_EQ(history.getId(), 11);
    EXPECT_NE(history.getLandmarks(detector::SHAPE_95), nullptr);
    EXPECT_NE(history.getVisibilities(detector::SHAPE_95), nullptr);
    EXPECT_EQ(history.getLandmarks(detector::SHAPE_165), nullptr) << "the shape holds no 165-point set";
    EXPECT_EQ(history.getVisibilities(detector::SHAPE_165), nullptr);
    EXPECT_GT(history.pointDistance(0, 18), 0.0f);
    EXPECT_GE(history.seed(), 0.0f);
    EXPECT_LT(history.seed(), 1.0f);
    const auto& model = history.model();
    for (float ratio : {model.eyeA, model.eyeB, model.mouth}) {
        EXPECT_GE(ratio, 0.0f);
        EXPECT_LE(ratio, 1.0f);
    }

    FaceAnalyzingManager shapeless(nullptr, 320.0f, 180.0f);
    EXPECT_EQ(shapeless.getId(), -1);
    EXPECT_EQ(shapeless.getLandmarks(detector::SHAPE_95), nullptr);
    // pitch still holds -10 from the first history, so reading 0 shows that the call writes its
    // outputs even without a shape.
    shapeless.getAngles(pitch, yaw, roll);
    EXPECT_EQ(pitch, 0.0f);
    EXPECT_EQ(shapeless.pointDistance(0, 18), 0.0f);
}

TEST(FaceDetectorFeature, BoxSameFaceAndRect) {
    detector::TrackedFaceRecord face = lumora_test::astronautFace();
    const auto shape = shapeOf(face);
    auto feature = featureOf(shape);
    const detector::PointPair* p = feature->getLandmarks(detector::SHAPE_95);
    // The expected edges are recomputed from the 95 points. Starting maxY at 0 is enough because
    // this face lies at positive y.
    float minX = FLT_MAX, maxY = 0;
    for (int i = 0; i < 95; ++i) {
        minX = std::min(minX, p[i][0]);
        maxY = std::max(maxY, p[i][1]);
    }
    EXPECT_EQ(feature->box.x, minX);
    EXPECT_EQ(feature->box.y + feature->box.height, maxY);
    // The face rect comes from the host's box, unlike the feature's own box, which encloses the
    // landmarks.
    EXPECT_EQ(feature->getFaceRect().x, float(face.box[0]));
    EXPECT_EQ(feature->getFaceRect().width, float(face.box[2]));
    EXPECT_TRUE(feature->isSameFace(feature));
    EXPECT_FALSE(feature->isSameFace(nullptr));
    // Only the points move, by 400 to the right; the host's box stays equal, so the refusal must
    // come from the landmarks.
    detector::TrackedFaceRecord moved = face;
    for (auto& pt : moved.points) {
        pt[0] += 400.0f;
    }
    EXPECT_FALSE(feature->isSameFace(featureOf(shapeOf(moved))));
    EXPECT_FLOAT_EQ(feature->meanVisibility({65, 66, 67}, detector::SHAPE_95), 1.0f);
    // An empty index list gives 0 and not the result of a division by zero.
    EXPECT_EQ(feature->meanVisibility({}, detector::SHAPE_95), 0.0f);

    // All points at negative x: the right edge starts from FLT_MIN, not from -FLT_MAX.
    auto negative = std::make_shared<detector::FaceShape>();
    auto set = std::make_shared<detector::FaceShapePoint>();
    // x runs from -50 down to -144 and y from 10 up to 104, so the left edge is -144 and the
    // height 94.
    for (int i = 0; i < 95; ++i) {
        set->points[i][0] = -50.0f - i;
        set->points[i][1] = 10.0f + i;
    }
    negative->shapes[detector::SHAPE_95] = set;
    FaceDetectorFeature f;
    f.setShape(negative);
    EXPECT_EQ(f.box.x, -144.0f);
    EXPECT_EQ(f.box.width, FLT_MIN + 144.0f);
    EXPECT_EQ(f.box.height, 94.0f);
    EXPECT_EQ(FaceDetectorFeature().getId(), -1);
    EXPECT_EQ(FaceDetectorFeature().getLandmarks(0), nullptr);
}

}  // namespace
}  // namespace nuvik
