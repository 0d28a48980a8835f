// The skin reference: each face's skin colour and grain measured on its
// patches, a patch on something else left out, and both followed over frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "nuvik/beauty/src/SkinReference.h"
#include "nuvik/detector/src/LandmarkIndex.h"
#include "tests/nuvik/beauty/FacePhotos.h"

namespace beauty_test {
namespace {

namespace lm = detector::lm;

// Where the suite's nearness of face k ends, in pixels from its place.
float nearReach(const std::array<float, nuvik::kSkinUniformFloats>& uniform, size_t k) {
    return std::sqrt(uniform[12 + k] / uniform[8 + k]);
}

struct Extent {
    float x0, y0, x1, y1;
};
Extent extentOf(const detector::PointPair* p, int count) {
    Extent e{p[0][0], p[0][1], p[0][0], p[0][1]};
    for (int i = 1; i < count; ++i) {
        e = {std::min(e.x0, p[i][0]), std::min(e.y0, p[i][1]), std::max(e.x1, p[i][0]), std::max(e.y1, p[i][1])};
    }
    return e;
}

// Distance from the nose tip to the edge of a face's extent (its box and the
// landmarks placed on the tracker's points) grown by its larger side.
float ownRoom(const nuvik::SkinFace& face) {
    Extent e = extentOf(face.points, lm::UPPER_FACE_A);
    const auto& box = face.box;
    if (box[2] > 0 && box[3] > 0) {
        e = {std::min(e.x0, box[0]), std::min(e.y0, box[1]), std::max(e.x1, box[0] + box[2]),
             std::max(e.y1, box[1] + box[3])};
    }
    const float nx = face.points[lm::NOSE_TIP][0], ny = face.points[lm::NOSE_TIP][1];
    const float inside = std::min(std::min(nx - e.x0, e.x1 - nx), std::min(ny - e.y0, e.y1 - ny));
    return std::max(e.x1 - e.x0, e.y1 - e.y0) + inside;
}

// Every patch centre lies within the extent of the face's points 0..89 (each
// is a mean of them): a patch is never measured away from its own face.
void expectCentresOnTheFace(const detector::PointPair* p, const std::string& name) {
    detector::Point2f centres[3];
    ASSERT_TRUE(nuvik::skinPatchCentres(p, centres)) << name;
    const Extent e = extentOf(p, lm::SHARED_COUNT);
    for (const auto& c : centres) {
        EXPECT_TRUE(c.x >= e.x0 && c.x <= e.x1 && c.y >= e.y0 && c.y <= e.y1) << name;
    }
}

TEST(SkinReferenceTest, EveryRealFaceKeepsItsEyeRadiusWithinItsOwnRoom) {
    for (const FacePhoto& photo : facePhotos()) {
        const std::vector<nuvik::SkinPatch> skin = photo.skin();
        ASSERT_EQ(skin.size(), photo.faces.size()) << photo.name;
        for (size_t i = 0; i < skin.size(); ++i) {
            const detector::PointPair* p = photo.faces[i].set95->points;
            const float eyes = std::hypot(p[lm::EYE_A_CENTRE][0] - p[lm::EYE_B_CENTRE][0],
                                          p[lm::EYE_A_CENTRE][1] - p[lm::EYE_B_CENTRE][1]);
            expectCentresOnTheFace(p, photo.faces[i].name);
            // Exactly the eyes' radius: the bound leaves real faces as they were.
            EXPECT_EQ(skin[i].radius, 1.5f * eyes) << photo.faces[i].name;
            nuvik::SkinReference reference;
            reference.update({skin[i]});
            const float share =
                nearReach(reference.uniform(photo.image.width, photo.image.height), 0) / ownRoom(photo.skinFaces()[i]);
            EXPECT_LT(share, 1.0f) << photo.faces[i].name;
            std::printf("%s: nearness reaches %.3f of its room\n", photo.faces[i].name.c_str(), share);
        }
    }
}

TEST(SkinReferenceTest, ADegenerateFaceWithEyesFarApartReachesNoFurtherThanItsRoom) {
    // Every point on one spot but the eye centres, a face width either side.
    const FacePhoto& photo = facePhotos().front();
    detector::PointPair points[95];
    for (auto& point : points) point[0] = 200, point[1] = 150;
    points[lm::EYE_A_CENTRE][0] = 80, points[lm::EYE_B_CENTRE][0] = 320;
    const std::vector<nuvik::SkinFace> faces = {{points, float(photo.image.width), float(photo.image.height), {}}};
    std::vector<nuvik::SkinPatch> skin;
    nuvik::measureSkin(photo.image.bgra.data(), photo.image.width, photo.image.height, photo.image.width * 4u, 2,
                       faces, skin);
    ASSERT_EQ(skin.size(), 1u);
    expectCentresOnTheFace(points, "degenerate face");
    nuvik::SkinReference reference;
    reference.update(skin);
    // The room: the 240 pixels between the eyes, the nose tip on the extent's
    // edge; the eyes' radius alone would reach 684.
    EXPECT_LE(nearReach(reference.uniform(photo.image.width, photo.image.height), 0), ownRoom(faces[0]));
    EXPECT_EQ(ownRoom(faces[0]), 240.0f);
}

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

// Blond strands hung over the outer part of one cheek, inside the contour:
// that side's tone bound comes in, the other side's stays where it was.
TEST(SkinReferenceTest, StrandsOverACheekBringThatSidesToneBoundIn) {
    const FacePhoto& photo = facePhotos().front();
    const std::vector<nuvik::SkinPatch> plain = photo.skin();
    ASSERT_EQ(plain.size(), 1u);
    detector::Point2f centres[3];
    ASSERT_TRUE(nuvik::skinPatchCentres(photo.faces[0].set95->points, centres));
    const auto& eyeA = photo.faces[0].set95->points[lm::EYE_A_CENTRE];
    const auto& eyeB = photo.faces[0].set95->points[lm::EYE_B_CENTRE];
    const float eyes = std::hypot(eyeB[0] - eyeA[0], eyeB[1] - eyeA[1]);
    // Side A is the image's left: light and dark blond lines, 3 pixels each.
    Image strands = photo.image;
    for (int y = int(centres[0].y - 0.8f * eyes); y <= int(centres[0].y + 0.4f * eyes); ++y) {
        for (int x = std::max(0, int(centres[0].x - 1.5f * eyes)); x <= int(centres[0].x - 0.35f * eyes); ++x) {
            uint8_t* p = strands.at(x, y);
            const bool light = x / 3 % 2 == 0;
            p[0] = light ? 150 : 110, p[1] = light ? 215 : 170, p[2] = light ? 240 : 200;
        }
    }
    std::vector<nuvik::SkinPatch> skin;
    nuvik::measureSkin(strands.bgra.data(), strands.width, strands.height, strands.width * 4u, 2, photo.skinFaces(),
                       skin);
    ASSERT_EQ(skin.size(), 1u);
    EXPECT_EQ(plain[0].toneSides[0], 0.0f);
    EXPECT_GT(skin[0].toneSides[0], 0.2f);
    EXPECT_EQ(skin[0].toneSides[1], plain[0].toneSides[1]);
}

// A face's grain is its skin's own: the same photograph with noise of ten
// levels from pixel to pixel shows more than twice as much, a flat one none.
TEST(SkinReferenceTest, GrainGrowsWithNoiseAndIsNoneOnFlatSkin) {
    const FacePhoto& photo = facePhotos().front();
    const auto grainOf = [&](const Image& image) {
        std::vector<nuvik::SkinPatch> skin;
        nuvik::measureSkin(image.bgra.data(), image.width, image.height, image.width * 4u, 2, photo.skinFaces(), skin);
        return skin.size() == 1 ? skin[0].grain : -1.0f;
    };
    const float own = grainOf(photo.image);
    Image noisy = photo.image;
    for (int y = 0; y < noisy.height; ++y) {
        for (int x = 0; x < noisy.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                noisy.at(x, y)[c] = uint8_t(std::clamp(noisy.at(x, y)[c] + ((x + y) % 2 ? 10 : -10), 0, 255));
            }
        }
    }
    std::printf("grain: own %.4f, with noise %.4f\n", own, grainOf(noisy));
    EXPECT_GT(own, 0.01f);
    EXPECT_GT(grainOf(noisy), 2 * own);
    EXPECT_EQ(grainOf(solidImage(photo.image.width, photo.image.height, 200, 150, 120)), 0.0f);
}

TEST(SkinReferenceTest, ColoursAreFollowedOverFramesAndKeptAWhileWithoutFaces) {
    nuvik::SkinReference reference;
    const nuvik::SkinPatch first{{{{0.8f, 0.6f, 0.5f}}}, 1, 0.03f, 100, 100, 50, {}, {}};
    nuvik::SkinPatch next = first;
    next.colours[0] = {0.6f, 0.6f, 0.5f};
    next.grain = 0.05f;
    next.x = 102;
    reference.update({first});
    reference.update({next});
    ASSERT_EQ(reference.patches().size(), 1u);
    // Part of the way: tracker noise and flicker do not jump the colour.
    EXPECT_GT(reference.patches()[0].colours[0][0], 0.7f);
    EXPECT_LT(reference.patches()[0].colours[0][0], 0.8f);
    EXPECT_GT(reference.patches()[0].grain, 0.03f);  // and so the grain
    EXPECT_LT(reference.patches()[0].grain, 0.05f);
    const auto uniform = reference.uniform(640, 480);
    EXPECT_EQ(uniform[19], reference.patches()[0].grain);  // the faces' mean grain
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
