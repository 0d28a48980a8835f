// The face reshape renderer on EGL/llvmpipe: the crop square, which maps
// each pass writes and binds, a detection image of size 0, and the persons
// across a change of frame size.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nuvik/beauty/src/EffectTable.h"
#include "nuvik/beauty/src/face/FaceAdjustMeshRenderer.h"
#include "nuvik/fusion_engine/src/renderer/Texture2DParameter.h"
#include "nuvik/fusion_engine/src/renderer/Vec4Parameter.h"
#include "tests/nuvik/beauty/BeautyRenderTest.h"
#include "tests/nuvik/beauty/face/ReshapeFaces.h"

namespace nuvik {
namespace {

using Renderer = FaceAdjustMeshRenderer;

// Holds one renderer for the length of a test. A test sets strengths, calls showFaces, then frame,
// and afterwards inspects the passes, uniforms and maps that the frame left in the renderer.
// Strengths and faces stay set between frames, so later steps of a test build on earlier ones.
class FaceAdjustMeshRendererTest : public beauty_test::BeautyRenderTest {
protected:
    void SetUp() override {
        BeautyRenderTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here
        // before GL is used.
        if (IsSkipped()) return;
        ASSERT_TRUE(renderer_.init());
    }
    void TearDown() override {
        // The renderer lets go of its GPU resources while the base fixture's context is still
        // there.
        renderer_.release();
        BeautyRenderTest::TearDown();
    }
    // The photo's face at each x offset, found in a width x height image.
    void showFaces(std::vector<float> offsets, float width, float height, float scale = 1.0f) {
        // Replaces the faces of the previous call. The width and height are those of the detection
        // image and are independent of the size of the frame drawn.
        FaceList faces;
        for (float dx : offsets) faces.push_back(reshape_test::faceHistory(reshape_test::photoFace(scale, dx), width, height));
        renderer_.setFaces(faces);
    }
    std::vector<uint8_t> frame(uint16_t width, uint16_t height) {
        return renderThrough(renderer_, fusion_test::patternPixels(width, height, 5), width, height);
    }
    std::array<float, 4> vec4(const fusion::SimpleRenderer& pass, const char* name) {
        const auto* p = beauty_test::parameterOf<fusion::Vec4Parameter>(pass, name);
        // A missing parameter gives -1 in all four places, so the comparison in the test fails
        // instead of a null pointer being read.
        return p ? p->values() : std::array<float, 4>{-1, -1, -1, -1};
    }
    bgfx::TextureHandle bound(const char* sampler) {
        const auto* p = beauty_test::parameterOf<fusion::Texture2DParameter>(renderer_, sampler);
        // The macro expands to a braced initializer, so this builds a handle that matches no real
        // texture.
        return p ? p->texture().handle : bgfx::TextureHandle BGFX_INVALID_HANDLE;
    }

    Renderer renderer_{nullptr, "faceAdjustMesh"};
};

TEST_F(FaceAdjustMeshRendererTest, CropSquareFollowsTheDetectionImage) {
    renderer_.setReshapeParam(1, 1.0f);
    showFaces({400}, 1280, 720);
    frame(64, 36);
    const float* crop = renderer_.cropRect();
    EXPECT_EQ(std::vector<float>(crop, crop + 4), (std::vector<float>{0, -280, 1280, 1280}));

    const struct {
        float width;
        float expectedSide;  // the crop side after the frame
    } sizes[] = {{1280.5f, 1280}, {1282, 1282}, {0, 1282}};
    for (const auto& s : sizes) {
        showFaces({400}, s.width, 720);
        const auto out = frame(64, 36);
        EXPECT_EQ(renderer_.cropRect()[2], s.expectedSide) << s.width;
        if (s.width == 0) {
            EXPECT_EQ(out, fusion_test::patternPixels(64, 36, 5)) << "no detection image: the frame passes through";
        }
    }
}

TEST_F(FaceAdjustMeshRendererTest, PassesAddUpAndTellWhichAreCurrent) {
    renderer_.setItemStrength(2, 1.0f);  // "dayan": two distortions, one batch
    showFaces({0}, 1024, 512);
    frame(64, 32);
    EXPECT_EQ(renderer_.adjustPassCount(), 0);
    EXPECT_EQ(renderer_.meshPassCount(), 1);
    EXPECT_EQ(vec4(renderer_, "u_vType")[0], 2.0f);
    EXPECT_EQ(vec4(renderer_.meshPass(), "u_itemCount")[0], 2.0f);

    renderer_.setReshapeParam(1, 0.5f);
    frame(192, 108);
    EXPECT_EQ(vec4(renderer_, "u_vType")[0], 3.0f);
    const auto step = vec4(renderer_, "u_stepSize");
    EXPECT_FLOAT_EQ(step[0], 1.0f / 480);
    EXPECT_FLOAT_EQ(step[1], 1.0f / 270);

    renderer_.setItemStrength(2, 0.0f);
    showFaces({0, 512}, 1024, 512);
    frame(64, 32);
    EXPECT_EQ(renderer_.adjustPassCount(), 2);
    EXPECT_EQ(renderer_.meshPassCount(), 0);
    EXPECT_EQ(vec4(renderer_.adjustPass(), "u_param1")[0], 1.0f) << "the second pass reads the first one's map";
    EXPECT_EQ(vec4(renderer_, "u_vType")[0], 1.0f);
    EXPECT_EQ(bound("s_texColor1").idx, renderer_.boundedMap()->getTexture(0).idx);
    EXPECT_EQ(bound("s_texColor2").idx, renderer_.boundedMap()->getTexture(0).idx) << "one map holds sliders and items";
}

// A face that left stays a person while it fades out, but only in frames of
// the size it was measured in: the first frame of another size keeps none.
TEST_F(FaceAdjustMeshRendererTest, ANewFrameSizeForgetsThePersons) {
    const struct {
        uint16_t width, height;
        size_t persons;
    } cases[] = {{64, 36, 1}, {36, 64, 0}, {64, 40, 0}};
    renderer_.setReshapeParam(1, 1.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        showFaces({400}, 1280, 720);
        frame(64, 36);
        ASSERT_EQ(renderer_.people().size(), 1u);
        renderer_.setFaces({});
        frame(c.width, c.height);
        EXPECT_EQ(renderer_.people().size(), c.persons);
    }
}

}  // namespace
}  // namespace nuvik
