// The face mesh's crowding fade: a mesh in its template's proportions keeps
// its masks whole, and where a turned face squeezes one side's triangles far
// below their template share the masks fade there and only there.
#include "nuvik/beauty/src/cosmetic/FaceOffVertices.h"

#include <algorithm>
#include <array>

#include <gtest/gtest.h>

#include "nuvik/detector/src/FaceModelParam.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/detector/src/LandmarkIndex.h"
#include "nuvik/src/FaceAnalyzingManager.h"
#include "tests/support/HostFaces.h"

namespace nuvik {
namespace {

// The smallest fade on the side of the nose tip left as it is (vertices 40
// pixels or more from the tip, beyond the triangles that span the middle)
// and on the squeezed side, with the bundled face's own mesh as the
// template and the live face's points beyond the tip (image x) pulled
// toward it by squeeze.
std::array<float, 2> fadeBySide(float squeeze) {
    detector::TrackedFaceRecord record = lumora_test::astronautFace();
    const auto shape = detector::buildFaceShape(record, detector::SHAPE_FLAG_95 | detector::SHAPE_FLAG_165, kFaceOffSpread);
    const detector::FaceShapePoint* original = shape->find(detector::SHAPE_165);
    const float tip = original->points[detector::lm::NOSE_TIP][0];
    for (auto& p : record.points) {
        if (p[0] > tip) p[0] = tip + (p[0] - tip) * squeeze;
    }
    const FaceAnalyzingManager live(
        detector::buildFaceShape(record, detector::SHAPE_FLAG_95 | detector::SHAPE_FLAG_165, kFaceOffSpread), 512.0f,
        512.0f);
    FaceOffVertices mesh(false);
    mesh.setTemplate(FaceOffVertices::TEMPLATE_1, original->points, 512.0f, 512.0f);
    EXPECT_TRUE(mesh.updateFromFace(live));
    float fade[kFaceOffMeshPoints];
    mesh.crowdingFade(fade);
    const detector::PointPair* points = live.getLandmarks(detector::SHAPE_165);
    std::array<float, 2> least = {1.0f, 1.0f};
    for (int j = 0; j < kFaceOffMeshPoints; ++j) {
        EXPECT_GE(fade[j], 0.0f);
        EXPECT_LE(fade[j], 1.0f);
        if (points[j][0] < tip - 40.0f) least[0] = std::min(least[0], fade[j]);
        if (points[j][0] > tip + 1.0f) least[1] = std::min(least[1], fade[j]);
    }
    return least;
}

TEST(FaceOffVertices, MasksFadeOnlyWhereTheMeshCrowds) {
    const struct {
        float squeeze, farLeast, farMost;
    } cases[] = {{1.0f, 1.0f, 1.0f}, {0.7f, 1.0f, 1.0f}, {0.1f, 0.0f, 0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.squeeze);
        const auto least = fadeBySide(c.squeeze);
        EXPECT_GE(least[0], 0.9f) << "the side in its proportions";
        EXPECT_GE(least[1], c.farLeast) << "the squeezed side";
        EXPECT_LE(least[1], c.farMost) << "the squeezed side";
    }
}

}  // namespace
}  // namespace nuvik
