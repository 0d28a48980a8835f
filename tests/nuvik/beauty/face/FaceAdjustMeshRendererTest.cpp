// The face reshape renderer on EGL/llvmpipe: crop square and grid, which maps
// each pass writes and binds, a detection image of size 0, and freedom from
// folds checked on the maps read back through a model of the grid pass.
#include <algorithm>
#include <cmath>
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

class FaceAdjustMeshRendererTest : public beauty_test::BeautyRenderTest {
protected:
    void SetUp() override {
        BeautyRenderTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(renderer_.init());
    }
    void TearDown() override {
        renderer_.release();
        BeautyRenderTest::TearDown();
    }
    // The photo's face at each x offset, found in a width x height image.
    void showFaces(std::vector<float> offsets, float width, float height, float scale = 1.0f) {
        FaceList faces;
        for (float dx : offsets) faces.push_back(reshape_test::faceHistory(reshape_test::photoFace(scale, dx), width, height));
        renderer_.setFaces(faces);
    }
    std::vector<uint8_t> frame(uint16_t width, uint16_t height) {
        return renderThrough(renderer_, fusion_test::patternPixels(width, height, 5), width, height);
    }
    std::array<float, 4> vec4(const fusion::SimpleRenderer& pass, const char* name) {
        const auto* p = beauty_test::parameterOf<fusion::Vec4Parameter>(pass, name);
        return p ? p->values() : std::array<float, 4>{-1, -1, -1, -1};
    }
    bgfx::TextureHandle bound(const char* sampler) {
        const auto* p = beauty_test::parameterOf<fusion::Texture2DParameter>(renderer_, sampler);
        return p ? p->texture().handle : bgfx::TextureHandle BGFX_INVALID_HANDLE;
    }

    Renderer renderer_{nullptr, "faceAdjustMesh"};
};

TEST_F(FaceAdjustMeshRendererTest, CropSquareAndGridFollowTheDetectionImage) {
    renderer_.setReshapeParam(1, 1.0f);
    showFaces({400}, 1280, 720);
    frame(64, 36);
    const float* crop = renderer_.cropRect();
    EXPECT_EQ(std::vector<float>(crop, crop + 4), (std::vector<float>{0, -280, 1280, 1280}));
    float x0 = 9, x1 = -9, y0 = 9, y1 = -9;
    for (int i = 0; i < Renderer::kGridVertices; ++i) {
        const float* v = renderer_.gridVertices() + 4 * i;
        x0 = std::min(x0, v[0]), x1 = std::max(x1, v[0]), y0 = std::min(y0, v[1]), y1 = std::max(y1, v[1]);
    }
    EXPECT_NEAR(x0, -1.03125, 1e-5);
    EXPECT_NEAR(x1, 1.03125, 1e-5);
    EXPECT_NEAR(y0, -1.83333, 1e-4);
    EXPECT_NEAR(y1, 1.83333, 1e-4);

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

TEST_F(FaceAdjustMeshRendererTest, PassesAlternateTheMapsAndTellWhichAreCurrent) {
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
    EXPECT_EQ(bound("s_texColor1").idx, renderer_.adjustMap()->getTexture(0).idx);
    EXPECT_EQ(bound("s_texColor2").idx, renderer_.meshMap()->getTexture(0).idx);
}

// The grid pass's vertex formula on the maps read back: the displacement of
// each map texel (16-bit fixed point, B,G,R,A bytes), faded toward the crop
// border, moves the vertex; every triangle of non-zero area must keep its
// orientation, or the image would fold over itself.
struct DisplacementMap {
    explicit DisplacementMap(const std::vector<uint8_t>& bgra) : bytes(bgra) {}
    // Crop-side units at texel (i, j), clamped to the map.
    std::array<float, 2> at(int i, int j) const {
        i = std::clamp(i, 0, 64), j = std::clamp(j, 0, 64);
        const uint8_t* t = &bytes[(size_t(j) * 65 + i) * 4];
        const auto value = [](int high, int low) { return (high * 256 + low - 32768) * (0.25f / 32768); };
        return {value(t[2], t[1]), value(t[0], t[3])};
    }
    std::vector<uint8_t> bytes;
};

float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

int foldedTriangles(const Renderer& renderer, const std::vector<const DisplacementMap*>& maps) {
    const float* crop = renderer.cropRect();
    const FilterPoint size = renderer.imageSize();
    std::vector<float> moved(size_t(Renderer::kGridVertices) * 2);
    for (int k = 0; k < Renderer::kGridVertices; ++k) {
        const float* v = renderer.gridVertices() + 4 * k;
        const int i = int(std::lround(v[2] * 64)), j = int(std::lround(v[3] * 64));
        float dx = 0, dy = 0;
        for (const DisplacementMap* map : maps) {
            dx += map->at(i, j)[0];
            dy += map->at(i, j)[1];
        }
        const float fade = smoothstep(0, 0.078125f, std::min({v[2], v[3], 1 - v[2], 1 - v[3]}));
        moved[2 * k] = v[0] + 2 * dx * fade * crop[2] / size.x;
        moved[2 * k + 1] = v[1] + 2 * dy * fade * crop[3] / size.y;
    }
    const auto area = [](const float* p, int a, int b, int c) {
        return (p[2 * b] - p[2 * a]) * (p[2 * c + 1] - p[2 * a + 1]) -
               (p[2 * b + 1] - p[2 * a + 1]) * (p[2 * c] - p[2 * a]);
    };
    std::vector<float> flat(size_t(Renderer::kGridVertices) * 2);
    for (int k = 0; k < Renderer::kGridVertices; ++k) {
        flat[2 * k] = renderer.gridVertices()[4 * k];
        flat[2 * k + 1] = renderer.gridVertices()[4 * k + 1];
    }
    int folded = 0;
    for (int t = 0; t < Renderer::kGridTriangles; ++t) {
        const float before = area(flat.data(), t, t + 1, t + 2);
        if (std::fabs(before) > 1e-9f && before * area(moved.data(), t, t + 1, t + 2) <= 0) ++folded;
    }
    return folded;
}

TEST_F(FaceAdjustMeshRendererTest, TheWarpedGridNeverFolds) {
    const struct {
        const char* what;
        float sliders;  // every slider at this value
        float items;
        std::vector<float> offsets;
    } cases[] = {
        {"every slider at +1, every item at 1", 1.0f, 1.0f, {0}},
        {"every slider at -1", -1.0f, 0.0f, {0}},
        {"two faces close together", 1.0f, 1.0f, {0, 150}},
        {"a small face", 1.0f, 1.0f, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const EffectEntry& e : kEffects) {
            if (effectCategory(e) == LUMORA_EFFECT_RESHAPE) renderer_.setReshapeParam(int(effectId(e)), c.sliders);
        }
        for (int i = 0; i < 3; ++i) renderer_.setItemStrength(i, c.items);
        showFaces(c.offsets, 512, 512, std::string(c.what) == "a small face" ? 0.3f : 1.0f);
        frame(128, 128);
        const DisplacementMap sliders(fusion_test::readPixels(*renderer_.adjustMap()));
        const DisplacementMap items(fusion_test::readPixels(*renderer_.meshMap()));
        std::vector<const DisplacementMap*> current;
        if (renderer_.adjustPassCount() > 0) current.push_back(&sliders);
        if (renderer_.meshPassCount() > 0) current.push_back(&items);
        ASSERT_FALSE(current.empty());
        float largest = 0;
        for (const auto* map : current) {
            for (int j = 0; j < 65; ++j) {
                for (int i = 0; i < 65; ++i) largest = std::max({largest, std::fabs(map->at(i, j)[0]), std::fabs(map->at(i, j)[1])});
            }
        }
        EXPECT_GT(largest, 0.002f) << "the maps hold a real warp";
        EXPECT_EQ(foldedTriangles(renderer_, current), 0);
    }
}

}  // namespace
}  // namespace nuvik
