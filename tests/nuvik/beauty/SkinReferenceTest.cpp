// The skin reference: each face's skin colour measured on its patches, a
// patch on something else left out, and the colours followed over frames.
#include <gtest/gtest.h>

#include "nuvik/beauty/src/SkinReference.h"
#include "tests/nuvik/beauty/FacePhotos.h"

namespace beauty_test {
namespace {

TEST(SkinReferenceTest, EachFaceGetsItsOwnSkinAndAPatchOnHairIsLeftOut) {
    const FacePhoto& photo = facePhotos().front();
    std::vector<nuvik::SkinPatch> skin = photo.skin();
    ASSERT_EQ(skin.size(), 1u);
    EXPECT_EQ(skin[0].count, 3);
    // Paint the forehead patch dark like hair: it no longer counts.
    Image painted = photo.image;
    detector::Point2f centres[3];
    ASSERT_TRUE(nuvik::skinPatchCentres(photo.faces[0].set95->points, centres));
    for (int dy = -12; dy <= 12; ++dy) {
        for (int dx = -12; dx <= 12; ++dx) {
            uint8_t* p = painted.at(int(centres[2].x) + dx, int(centres[2].y) + dy);
            p[0] = 20, p[1] = 40, p[2] = 60;
        }
    }
    nuvik::measureSkin(painted.bgra.data(), painted.width, painted.height, painted.width * 4u, 2, photo.skinFaces(),
                       skin);
    ASSERT_EQ(skin.size(), 1u);
    EXPECT_EQ(skin[0].count, 2);
    EXPECT_GT(skin[0].colours[0][0], 0.5f);  // cheeks, not the dark patch
    // No faces, or faces wholly off the frame: nothing measured.
    nuvik::measureSkin(painted.bgra.data(), painted.width, painted.height, painted.width * 4u, 2, {}, skin);
    EXPECT_TRUE(skin.empty());
}

TEST(SkinReferenceTest, ColoursAreFollowedOverFramesAndKeptAWhileWithoutFaces) {
    nuvik::SkinReference reference;
    const nuvik::SkinPatch first{{{{0.8f, 0.6f, 0.5f}}}, 1, 100, 100, 50, {}};
    nuvik::SkinPatch next = first;
    next.colours[0] = {0.6f, 0.6f, 0.5f};
    next.x = 102;
    reference.update({first});
    reference.update({next});
    ASSERT_EQ(reference.patches().size(), 1u);
    // Part of the way: tracker noise and flicker do not jump the colour.
    EXPECT_GT(reference.patches()[0].colours[0][0], 0.7f);
    EXPECT_LT(reference.patches()[0].colours[0][0], 0.8f);
    const auto uniform = reference.uniform(640, 480);
    EXPECT_EQ(uniform[0], 102.0f);
    EXPECT_EQ(uniform[12], 1.88f);  // the one face is near
    EXPECT_EQ(uniform[13], -1.0f);  // no second face
    EXPECT_EQ(uniform[16], uniform[17]);  // one colour: its span is the colour itself
    EXPECT_EQ(uniform[22], 640.0f);
    for (int frame = 0; frame < 30; ++frame) reference.update({});
    EXPECT_EQ(reference.patches().size(), 1u);
    reference.update({});
    EXPECT_TRUE(reference.patches().empty());
    EXPECT_EQ(reference.uniform(640, 480)[8], 0.0f);  // no face: the broad rule
}

}  // namespace
}  // namespace beauty_test
