// The face-off mesh: a template runs through the same construction as a live
// face, and the fixed triangle table covers the points it should.
#include "nuvik/beauty/src/cosmetic/FaceOffMesh.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "nuvik/detector/src/FaceModelParam.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/detector/src/LandmarkIndex.h"
#include "tests/support/HostFaces.h"

namespace nuvik {
namespace {

// Feeds the leading points of a live 165-point set back in as a template. Both paths should run
// the same arithmetic on the same input, hence the exact comparison of floats below.
TEST(FaceOffMesh, TemplateMeshEqualsTheLiveSetOfTheSameFace) {
    const auto shape = detector::buildFaceShape(lumora_test::astronautFace(), detector::SHAPE_FLAG_95 | detector::SHAPE_FLAG_165,
                                                kFaceOffSpread);
    const detector::FaceShapePoint* live = shape->find(detector::SHAPE_165);
    ASSERT_NE(live, nullptr);
    FaceOffParams params;
    // Copies the pairs as one flat run of floats, two for each template point.
    std::copy(&live->points[0][0], &live->points[0][0] + 2 * kFaceOffTemplatePoints, &params.facePoints[0][0]);
    detector::PointPair points[kFaceOffTemplatePoints];
    copyFaceOffPoints(params, points);
    // Zeroed first, so that slots the construction does not write compare as 0 below.
    detector::PointPair mesh[kFaceOffMeshPoints] = {};
    buildFaceOffMesh(points, mesh, kFaceOffSpread);
    for (int i = 0; i < kFaceOffMeshPoints; ++i) {
        EXPECT_EQ(mesh[i][0], live->points[i][0]) << i;
        EXPECT_EQ(mesh[i][1], live->points[i][1]) << i;
    }
    EXPECT_EQ(mesh[detector::lm165::UNUSED_0][0], 0.0f);
    EXPECT_EQ(mesh[detector::lm165::UNUSED_1][1], 0.0f);
    // The outer frame: a square of side 6 eye-centre distances around the nose tip.
    const float eyes = std::hypot(mesh[54][0] - mesh[44][0], mesh[54][1] - mesh[44][1]);
    // The corners sit at even offsets 0, 2, 4 and 6 from FRAME; the modulo joins corner 6 back to
    // corner 0 and closes the square.
    for (int k = 0; k < 8; k += 2) {
        const int a = detector::lm165::FRAME + k, b = detector::lm165::FRAME + (k + 2) % 8;
        EXPECT_NEAR(std::hypot(mesh[b][0] - mesh[a][0], mesh[b][1] - mesh[a][1]), 6.0f * eyes, 1e-3f) << a;
    }
}

TEST(FaceOffMesh, TrianglesUseOneHundredAndTwentyDistinctPointsUpTo130) {
    uint16_t indices[kFaceOffIndices];
    copyFaceOffTriangles(indices);
    std::set<int> used;
    for (int t = 0; t < kFaceOffTriangles; ++t) {
        const uint16_t* v = &indices[3 * t];
        // A repeated index would make a triangle without area, which draws nothing.
        EXPECT_TRUE(v[0] != v[1] && v[1] != v[2] && v[0] != v[2]) << "triangle " << t;
        used.insert(v, v + 3);
    }
    // The set is sorted, so its last element is the highest index used.
    EXPECT_EQ(*used.rbegin(), 130);
    EXPECT_EQ(used.size(), 120u);
    // Eleven of these lie in 0 to 130, and 131 - 11 = 120, so together with the count above they
    // fix exactly which points are used.
    for (int unused : {43, 44, 53, 54, 85, 86, 87, 88, 89, 97, 98, 131, 164}) {
        EXPECT_EQ(used.count(unused), 0u) << unused;
    }
}

}  // namespace
}  // namespace nuvik
