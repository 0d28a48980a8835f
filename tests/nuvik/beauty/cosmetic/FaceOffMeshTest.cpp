// The face-off mesh: a template runs through the same construction as a live
// face, the fixed triangle table covers the points it should, and a live mesh
// stays within its face's reach.
#include "nuvik/beauty/src/cosmetic/FaceOffMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nuvik/detector/src/FaceModelParam.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/detector/src/LandmarkIndex.h"
#include "tests/support/HostFaces.h"

namespace nuvik {
namespace {

// The first points of a live 165-point set are passed off as a template's points and built up
// again. Both ways must end in the same mesh, otherwise template and live triangles with the same
// indices would not correspond.
TEST(FaceOffMesh, TemplateMeshEqualsTheLiveSetOfTheSameFace) {
    const auto shape = detector::buildFaceShape(lumora_test::astronautFace(), detector::SHAPE_FLAG_95 | detector::SHAPE_FLAG_165,
                                                kFaceOffSpread);
    const detector::FaceShapePoint* live = shape->find(detector::SHAPE_165);
    ASSERT_NE(live, nullptr);
    FaceOffParams params;
    // Points are pairs of floats lying one after the other, so a single flat copy of twice the
    // point count moves them all.
    std::copy(&live->points[0][0], &live->points[0][0] + 2 * kFaceOffTemplatePoints, &params.facePoints[0][0]);
    detector::PointPair points[kFaceOffTemplatePoints];
    copyFaceOffPoints(params, points);
    // Zeroed first, so that an entry the construction doesn't write compares as 0 and not as an
    // indeterminate value.
    detector::PointPair mesh[kFaceOffMeshPoints] = {};
    buildFaceOffMesh(points, mesh, kFaceOffSpread);
    for (int i = 0; i < kFaceOffMeshPoints; ++i) {
        // Compared without a tolerance: the same arithmetic on the same input has to give the same
        // floats.
        EXPECT_EQ(mesh[i][0], live->points[i][0]) << i;
        EXPECT_EQ(mesh[i][1], live->points[i][1]) << i;
    }
    EXPECT_EQ(mesh[detector::lm165::UNUSED_0][0], 0.0f);
    EXPECT_EQ(mesh[detector::lm165::UNUSED_1][1], 0.0f);
    // The outer frame: a square of side 6 eye-centre distances around the nose tip.
    const float eyes = std::hypot(mesh[54][0] - mesh[44][0], mesh[54][1] - mesh[44][1]);
    // Only the even frame points are corners, so k takes 0, 2, 4 and 6, and the modulo closes the
    // square by joining corner 6 back to corner 0.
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
        EXPECT_TRUE(v[0] != v[1] && v[1] != v[2] && v[0] != v[2]) << "triangle " << t;
        used.insert(v, v + 3);
    }
    // A std::set is ordered, so its last element is the highest index used.
    EXPECT_EQ(*used.rbegin(), 130);
    EXPECT_EQ(used.size(), 120u);
    // Indices 0 to 130 are 131 points, of which 120 are used. The eleven missing ones are exactly
    // the first eleven listed here; 131 and 164 lie above the highest index.
    for (int unused : {43, 44, 53, 54, 85, 86, 87, 88, 89, 97, 98, 131, 164}) {
        EXPECT_EQ(used.count(unused), 0u) << unused;
    }
}

// The 165-point set of a host record, in the record's units.
std::shared_ptr<detector::FaceShape> liveSet(const detector::TrackedFaceRecord& record) {
    return detector::buildFaceShape(record, detector::SHAPE_FLAG_95 | detector::SHAPE_FLAG_165, kFaceOffSpread);
}

// Keeps the record's order: x, y, width, height.
FaceRect boxOf(const detector::TrackedFaceRecord& record) {
    return {float(record.box[0]), float(record.box[1]), float(record.box[2]), float(record.box[3])};
}

// How far the drawn points of mesh reach beyond the bounds of the record's box
// and points 0..89, in their larger side.
float reachBeyond(const detector::PointPair* mesh, const detector::TrackedFaceRecord& record) {
    float x0 = float(record.box[0]), y0 = float(record.box[1]);
    float x1 = x0 + float(record.box[2]), y1 = y0 + float(record.box[3]);
    // The bounds start as the box and only grow, so a landmark outside the box widens them and
    // does not count as reach.
    for (int i = 0; i < detector::host::COPIED; ++i) {
        x0 = std::min(x0, record.points[i][0]), x1 = std::max(x1, record.points[i][0]);
        y0 = std::min(y0, record.points[i][1]), y1 = std::max(y1, record.points[i][1]);
    }
    uint16_t indices[kFaceOffIndices];
    copyFaceOffTriangles(indices);
    float reach = 0.0f;
    // Goes through the triangle indices and not the whole mesh, so points that no triangle draws,
    // such as the unused ones at 0, can't add to the reach.
    for (const uint16_t i : indices) {
        // The reach starts at 0, so a mesh inside the bounds gives 0. With bounds 200 wide and 150
        // high, a point 60 to the right of them gives 60 / 200 = 0.3.
        reach = std::max({reach, x0 - mesh[i][0], mesh[i][0] - x1, y0 - mesh[i][1], mesh[i][1] - y1});
    }
    return reach / std::max(x1 - x0, y1 - y0);
}

TEST(FaceOffMesh, BoundLeavesTheMeshOfEveryRealFaceAsItIs) {
    std::vector<detector::TrackedFaceRecord> faces = {lumora_test::astronautFace()};
    const std::string dir = LUMORA_FACE_PHOTO_DIR;
    // The first group photo's file stands for all four: if it opens, the others are expected too.
    // Without it the test still runs on the bundled face.
    if (std::ifstream(dir + "/sample1.faces.json")) {
        for (const char* name : {"sample1", "sample3", "sample4", "sample6"}) {
            for (const auto& face : lumora_test::facesFromFile(dir + "/" + name + ".faces.json")) faces.push_back(face);
        }
    } else {
        std::printf("group photos absent (%s): only the bundled photograph's face is tested\n", dir.c_str());
    }
    uint16_t indices[kFaceOffIndices];
    copyFaceOffTriangles(indices);
    for (const auto& record : faces) {
        const auto shape = liveSet(record);
        // live points into the set that shape owns, so shape has to stay in scope for as long as
        // live is read.
        const detector::PointPair* live = shape->find(detector::SHAPE_165)->points;
        detector::PointPair mesh[kFaceOffMeshPoints];
        boundFaceOffMesh(live, shape->find(detector::SHAPE_95)->points, boxOf(record), mesh);
        for (const uint16_t i : indices) {
            // Equality is exact, since a bound that isn't needed must not even round a point. The
            // face number in the message comes from the element's address, so record must remain a
            // reference into faces; a copy would break it.
            EXPECT_TRUE(mesh[i][0] == live[i][0] && mesh[i][1] == live[i][1])
                << "face " << &record - faces.data() << ", point " << i;
        }
    }
}

// The forehead of a collapsed face is extrapolated from the distance of its
// two spots, upward over far more than the face's size.
TEST(FaceOffMesh, BoundHoldsACollapsedFaceWithinItsReach) {
    const detector::TrackedFaceRecord record = lumora_test::collapsedFace(1);
    const auto shape = liveSet(record);
    const detector::PointPair* live = shape->find(detector::SHAPE_165)->points;
    // Checks the premise first: if the unbounded mesh stayed near the face, the bound below would
    // pass without having done anything.
    ASSERT_GT(reachBeyond(live, record), 1.0f) << "the unbounded forehead reaches beyond the face";
    detector::PointPair mesh[kFaceOffMeshPoints];
    boundFaceOffMesh(live, shape->find(detector::SHAPE_95)->points, boxOf(record), mesh);
    // Measured just like the unbounded mesh above, as a share of the larger side of the face's
    // bounds.
    EXPECT_LE(reachBeyond(mesh, record), kFaceOffReach);
}

}  // namespace
}  // namespace nuvik
