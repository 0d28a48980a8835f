// The passes over face meshes on GL: with several faces, the copies between
// passes carry only the region the last face's mesh changed, and the result
// is what one face at a time would give, pixel for pixel; each face reads the
// reduced copies in a region of its own.
#include "nuvik/beauty/src/cosmetic/FaceOffMeshRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/detector/src/FaceModelParam.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/src/FaceAnalyzingManager.h"
#include "tests/nuvik/fusion_engine/RenderTestSupport.h"
#include "tests/support/HostFaces.h"

namespace nuvik {
namespace {

constexpr uint16_t kWidth = 1000, kHeight = 300;

// Inverts the frame over each face's mesh in turn, so every pixel shows how
// many meshes covered it.
class InvertingMesh : public FaceOffMeshRenderer {
public:
    InvertingMesh() : FaceOffMeshRenderer(nullptr, "invertingMesh", "vs_simple", "fs_test_invert", false) {}
    uint64_t getPassCount() override { return facePasses(true); }
    void setPassUniforms(uint64_t pass) override { lendFaceMesh(pass); }
};

// The sample face moved right by dx, in a detection image of the frame's size.
std::shared_ptr<FaceAnalyzingManager> faceAt(float dx) {
    detector::TrackedFaceRecord record = lumora_test::astronautFace();
    for (auto& point : record.points) point[0] += dx;
    return std::make_shared<FaceAnalyzingManager>(
        detector::buildFaceShape(record, detector::SHAPE_FLAG_95 | detector::SHAPE_FLAG_165, kFaceOffSpread), kWidth,
        kHeight);
}

class FaceOffMeshRendererTest : public fusion_test::GlRenderTest {
protected:
    void SetUp() override {
        fusion_test::GlRenderTest::SetUp();
        const char* dir = std::getenv("LUMORA_TEST_RESOURCE_DIR");
        ResourceManager::getInstance().setReadRoot(dir != nullptr ? dir : "");
    }
    std::vector<uint8_t> run(const FaceList& faces, const std::vector<uint8_t>& pixels) {
        InvertingMesh pass;
        EXPECT_TRUE(pass.init());
        fusion::FrameBuffer* input = fusion::FrameBufferPool::getInstance().acquire(kWidth, kHeight, bgfx::TextureFormat::BGRA8);
        fusion_test::uploadPixels(*input, pixels);
        pass.setFaces(faces);
        pass.setInputs({input});
        pass.setOutput(fusion::FrameBufferPool::getInstance().acquire(kWidth, kHeight, bgfx::TextureFormat::BGRA8));
        pass.render();
        std::vector<uint8_t> out = fusion_test::readPixels(*pass.getOutput());
        pass.getOutput()->release();
        input->release();
        pass.release();
        return out;
    }
};

TEST_F(FaceOffMeshRendererTest, SeveralFacesGiveWhatEachFaceAloneGives) {
    // Four meshes about 270 pixels wide, each overlapping the next.
    FaceList faces;
    for (int k = 0; k < 4; ++k) faces.push_back(faceAt(-90.0f + 240.0f * k));
    const std::vector<uint8_t> input = fusion_test::patternPixels(kWidth, kHeight, 7);
    // Inverting changes every byte, so a pixel's parity of coverings shows.
    std::vector<int> coverings(size_t(kWidth) * kHeight, 0);
    for (const auto& face : faces) {
        const std::vector<uint8_t> alone = run({face}, input);
        for (size_t i = 0; i < coverings.size(); ++i) coverings[i] += alone[i * 4] != input[i * 4];
    }
    const std::vector<uint8_t> together = run(faces, input);
    size_t covered = 0, wrong = 0;
    for (size_t i = 0; i < coverings.size(); ++i) {
        covered += coverings[i] > 0;
        for (size_t c = 0; c < 4; ++c) {
            const uint8_t expected = (coverings[i] % 2 && c < 3) ? uint8_t(255 - input[i * 4 + c]) : input[i * 4 + c];
            wrong += together[i * 4 + c] != expected;
        }
    }
    EXPECT_GT(covered, coverings.size() / 4) << "the meshes cover a good part of the frame";
    EXPECT_EQ(wrong, 0u);
}

TEST_F(FaceOffMeshRendererTest, EachFaceReadsTheReducedCopiesInARegionOfItsOwn) {
    using Region = fusion::FrameBufferFetchRenderer::Region;
    const auto right = [](const Region& r) { return uint32_t(r.x) + r.width; };
    const auto bottom = [](const Region& r) { return uint32_t(r.y) + r.height; };
    InvertingMesh pass;
    ASSERT_TRUE(pass.init());
    FaceList faces;
    for (int k = 0; k < 3; ++k) faces.push_back(faceAt(-60.0f + 330.0f * k));
    Region alone[3];
    for (size_t k = 0; k < 3; ++k) {
        pass.setFaces({faces[k]});
        ASSERT_EQ(pass.meshBounds(kWidth, kHeight, &alone[k], 1), 1u);
    }
    // Faces apart: a region per face, as each gives alone, none meeting the next.
    pass.setFaces(faces);
    Region regions[4];
    ASSERT_EQ(pass.meshBounds(kWidth, kHeight, regions, 4), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(regions[k].x, alone[k].x);
        EXPECT_EQ(regions[k].y, alone[k].y);
        EXPECT_EQ(regions[k].width, alone[k].width);
        EXPECT_EQ(regions[k].height, alone[k].height);
        if (k > 0) {
            EXPECT_LE(right(regions[k - 1]), regions[k].x);
        }
    }
    // Without room for every face the last region holds the rest.
    ASSERT_EQ(pass.meshBounds(kWidth, kHeight, regions, 2), 2u);
    EXPECT_EQ(regions[0].x, alone[0].x);
    EXPECT_EQ(regions[1].x, std::min(alone[1].x, alone[2].x));
    EXPECT_EQ(right(regions[1]), std::max(right(alone[1]), right(alone[2])));
    EXPECT_EQ(regions[1].y, std::min(alone[1].y, alone[2].y));
    EXPECT_EQ(bottom(regions[1]), std::max(bottom(alone[1]), bottom(alone[2])));
    pass.release();
}

}  // namespace
}  // namespace nuvik
