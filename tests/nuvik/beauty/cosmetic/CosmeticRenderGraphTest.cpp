// The cosmetic graph and its children on Noop: routing of the host's values,
// which children are linked, the sizes of the reduced copy and the uniforms
// and meshes each pass sets per face.
#include "nuvik/beauty/src/cosmetic/CosmeticRenderGraph.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <limits>
#include <string>
#include <vector>

#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/beauty/src/cosmetic/PassNode.h"
#include "nuvik/detector/src/LandmarkIndex.h"
#include "nuvik/detector/src/FaceModelParam.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/renderer/ArrayParameter.h"
#include "nuvik/fusion_engine/src/renderer/Vec4Parameter.h"
#include "nuvik/src/FaceAnalyzingManager.h"
#include "tests/nuvik/beauty/BeautyRenderTest.h"
#include "tests/support/FailureCapture.h"
#include "tests/support/FrameworkLogCapture.h"
#include "tests/support/HostFaces.h"

namespace nuvik {
namespace {

using Vec4 = std::array<float, 4>;

// The sample face in a detection image of the given size.
std::shared_ptr<FaceAnalyzingManager> face(float width, float height,
                                           int32_t flags = detector::SHAPE_FLAG_95 | detector::SHAPE_FLAG_165) {
    // The landmarks come from the same sample whatever size is passed; width and height give the
    // detection image they are measured against. With 320 x 180 against a 1280 x 720 frame, one
    // landmark unit spans four frame pixels. The default flags build both landmark sets, and a
    // caller can pass one flag to get a face that lacks the other.
    return std::make_shared<FaceAnalyzingManager>(
        detector::buildFaceShape(lumora_test::astronautFace(), flags, kFaceOffSpread), width, height);
}

// A missing parameter comes back as four times -1, a value no expectation here uses, so the
// comparison fails with a readable message instead of dereferencing null.
Vec4 vec4(const fusion::SimpleRenderer& pass, const char* name) {
    const auto* p = beauty_test::parameterOf<fusion::Vec4Parameter>(pass, name);
    return p != nullptr ? p->values() : Vec4{-1, -1, -1, -1};
}

// The node names from the first root along first children.
std::vector<std::string> chain(const fusion::RenderGraph& graph) {
    // Only the first root and each node's first child are followed, so a second root or a side
    // branch would not show in the result. A graph without roots gives an empty list.
    std::vector<std::string> names;
    const std::vector<fusion::GraphNode*>& roots = graph.roots();
    for (const fusion::GraphNode* node = roots.empty() ? nullptr : roots.front(); node != nullptr;
         node = node->children.empty() ? nullptr : node->children.front()) {
        names.push_back(node->name);
    }
    return names;
}

// Bookkeeping on Noop, where no program loads and every pass hands its input on.
class CosmeticGraphTest : public fusion_test::NoopRenderTest {
protected:
    // googletest builds a new fixture for each test, so strengths set in one test do not reach the
    // next.
    CosmeticRenderGraph graph{nullptr, "cosmetic"};
};

// Real passes on GL with the bundled resources.
class CosmeticGraphGlTest : public fusion_test::GlRenderTest {
protected:
    CosmeticRenderGraph graph{nullptr, "cosmetic"};
};

TEST_F(CosmeticGraphTest, ValuesAreClampedAndRoutedByType) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Type 7 shows the clamp and the scale together: 2.0 is clamped to 1 and then multiplied by
    // 1.2, while -1 and NaN both end at 0. Types 0, 2 and 4 switch deep smoothing, type 1 switches
    // wrinkles, and types 3 and 8 switch none of the children. The last row stays off because
    // 0.005 lies below the 0.01 threshold.
    const struct {
        int32_t type;
        float value;
        float teeth;  // the face-feature strength after the call
        bool deep, wrinkles;
    } cases[] = {
        {7, 1.0f, 1.2f, false, false}, {7, 2.0f, 1.2f, false, false}, {7, -1.0f, 0.0f, false, false},
        {7, nan, 0.0f, false, false},  {0, nan, 0.0f, false, false},  {0, 0.5f, 0.0f, true, false},  {2, 0.4f, 0.0f, true, false},
        {4, 0.3f, 0.0f, true, false},  {1, 0.7f, 0.0f, false, true},  {3, 1.0f, 0.0f, false, false},
        {8, 1.0f, 0.0f, false, false}, {0, 0.005f, 0.0f, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " = " + std::to_string(c.value));
        // A new graph for each row, since a child switched on by an earlier row would otherwise
        // stay on.
        CosmeticRenderGraph fresh(nullptr, "cosmetic");
        // The update clears the dirty mark first, so that isDirty() below reports what setStrength
        // did and nothing older.
        fresh.updateGraph();
        fresh.setStrength(c.type, c.value);
        EXPECT_FLOAT_EQ(fresh.faceFeatureRenderer().strength(), c.teeth);
        EXPECT_EQ(fresh.deepSmoothGraph().needRender(), c.deep);
        EXPECT_EQ(fresh.wrinkleSmoothGraph().needRender(), c.wrinkles);
        EXPECT_EQ(fresh.isDirty(), c.teeth >= 0.01f || c.deep || c.wrinkles) << "marked only when a child switches";
    }
    // Not a number: off, and reported once, not on every frame.
    lumora_test::FailureCapture failures;
    // The rows above pass NaN for types 7 and 0 but not for wrinkles, so this is the first bad
    // value for type 1 and its single report is still due. Three calls with one message show that
    // the report is not repeated.
    for (int frame = 0; frame < 3; ++frame) graph.setStrength(COSMETIC_WRINKLES, nan);
    EXPECT_EQ(failures.messages(),
              std::vector<std::string>{"cannot use cosmetic strength \"1\": not a number, taken as 0"});
    // A host value of 0.005 gives the teeth pass 0.006, below its threshold; 0.01 gives 0.012.
    graph.setStrength(COSMETIC_TEETH, 0.005f);
    EXPECT_FALSE(graph.faceFeatureRenderer().needRender());
    graph.setStrength(COSMETIC_TEETH, 0.01f);
    EXPECT_TRUE(graph.faceFeatureRenderer().needRender());
}

TEST_F(CosmeticGraphTest, AStrengthThatKeepsTheActivityLeavesTheGraphClean) {
    graph.updateGraph();
    graph.setStrength(COSMETIC_SKIN, 0.5f);
    EXPECT_TRUE(graph.isDirty());
    graph.updateGraph();
    EXPECT_FALSE(graph.isDirty());
    // From 0.5 to 0.6 the skin value stays above the threshold, so no child switches and the links
    // between the children remain valid. Relinking on each slider step would be wasted work.
    graph.setStrength(COSMETIC_SKIN, 0.6f);
    EXPECT_FALSE(graph.isDirty());
    // A change that bypasses setStrength is not seen by a clean graph.
    graph.wrinkleSmoothGraph().wrinkleRenderer().SetCosmeticStrength(COSMETIC_WRINKLES, 1.0f);
    // The wrinkle pass now has full strength, yet the update skips a clean graph, so the child
    // stays unlinked. Strength changes that should alter the chain have to go through the graph's
    // setStrength.
    graph.updateGraph();
    EXPECT_EQ(chain(graph), (std::vector<std::string>{"cosmetic_deepSmooth"}));
}

TEST_F(CosmeticGraphTest, TheActiveChildrenAreLinkedInTheirFixedOrder) {
    // The second case sets wrinkles, eyes and teeth, the reverse of the chain it expects, which
    // shows that the order of the calls has no influence on the order of the passes.
    const struct {
        std::vector<int32_t> types;
        std::vector<std::string> chain;
    } cases[] = {
        {{COSMETIC_WRINKLES}, {"cosmetic_wrinkleSmooth"}},
        {{COSMETIC_WRINKLES, COSMETIC_EYES, COSMETIC_TEETH},
         {"cosmetic_faceFeature", "cosmetic_deepSmooth", "cosmetic_wrinkleSmooth"}},
        {{COSMETIC_DARK_CIRCLES}, {"cosmetic_deepSmooth"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        CosmeticRenderGraph fresh(nullptr, "cosmetic");
        for (int32_t type : c.types) {
            fresh.setStrength(type, 0.5f);
        }
        fresh.updateGraph();
        EXPECT_EQ(chain(fresh), c.chain);
        // With no strength set the chain is empty and the graph itself reports that it has nothing
        // to render.
        EXPECT_EQ(fresh.needRender(), !c.types.empty());
    }
    graph.setStrength(COSMETIC_SKIN, 0.5f);
    graph.setStrength(COSMETIC_WRINKLES, 0.5f);
    graph.updateGraph();
    // Both smoothing graphs were built: four nodes from "passth", four from "pass".
    const DeepSmoothGraph& deep = graph.deepSmoothGraph();
    ASSERT_EQ(deep.roots().size(), 1u);
    EXPECT_EQ(deep.roots().front()->name, "cosmetic_deepSmooth_passth");
    const fusion::GraphNode* smooth = deep.findNode("cosmetic_deepSmooth_deepSmooth");
    ASSERT_NE(smooth, nullptr);
    // Layers follow the links from the root, so the smoothing node lies behind the nodes whose
    // output it needs.
    EXPECT_EQ(smooth->layer, 3u);
    EXPECT_NE(deep.findNode("cosmetic_deepSmooth_deepBlur"), nullptr);
    const WrinkleSmoothGraph& wrinkles = graph.wrinkleSmoothGraph();
    ASSERT_EQ(wrinkles.roots().size(), 1u);
    EXPECT_EQ(wrinkles.roots().front()->name, "cosmetic_wrinkleSmooth_pass");
    EXPECT_EQ(wrinkles.findNode("cosmetic_wrinkleSmooth_ring")->layer, 2u);
    EXPECT_EQ(wrinkles.findNode("cosmetic_wrinkleSmooth_wrinkle")->layer, 3u);
}

TEST_F(CosmeticGraphTest, TheReducedCopyHasAShorterSideOf360) {
    // The aspect ratio is kept: 1366 x 768 is scaled by 360 / 768 = 0.46875, and 1366 x 0.46875 =
    // 640.3 gives 640. At 320 x 240 the shorter side is already under 360, so the size is left
    // alone and not enlarged.
    const struct {
        uint32_t width, height, smallWidth, smallHeight;
    } cases[] = {{1280, 720, 640, 360}, {720, 1280, 360, 640}, {1920, 1080, 640, 360},
                 {1366, 768, 640, 360}, {640, 480, 480, 360},  {320, 240, 320, 240}};
    // One node serves all the cases. Each ends with the inactive call, so the next active call has
    // to set both the size and the draw flag again.
    const auto node = makePassNode(nullptr, "small");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const fusion::OutputSize size = applySmallNodeRule(*node, c.width, c.height, true);
        EXPECT_EQ(size.width, c.smallWidth);
        EXPECT_EQ(size.height, c.smallHeight);
        EXPECT_TRUE(node->drawEnabled());
        applySmallNodeRule(*node, c.width, c.height, false);
        EXPECT_EQ(node->getOutputSize().width, c.width);
        EXPECT_FALSE(node->drawEnabled()) << "inactive, the node hands its input on";
    }
}

TEST_F(CosmeticGraphGlTest, EachPassSetsItsUniformsPerFace) {
    graph.setStrength(COSMETIC_SKIN, 0.5f);
    graph.setStrength(COSMETIC_EYES, 0.4f);
    graph.setStrength(COSMETIC_WRINKLES, 0.7f);
    graph.setStrength(COSMETIC_TEETH, 0.5f);
    graph.updateGraph();
    ASSERT_TRUE(graph.init());
    // Two faces, so that a count of passes per face can be told from a fixed count of one.
    const FaceList faces = {face(320, 180), face(320, 180)};
    graph.setFaces(faces);
    graph.setInputs({fusion::FrameBufferPool::getInstance().acquire(1280, 720, bgfx::TextureFormat::BGRA8)});
    graph.render();

    const DeepSmoothGraph& deep = graph.deepSmoothGraph();
    EXPECT_EQ(deep.smallNode().getOutputSize().width, 640u);
    // The step is 3.4 texels of the reduced 640 x 360 copy, not of the full frame, with the
    // width's step first.
    EXPECT_EQ(vec4(deep.deepBlurRenderer(), "u_texelOffset"), (Vec4{3.4f / 640, 3.4f / 360, 0, 0}));
    const DeepSmoothRenderer& smooth = deep.deepSmoothRenderer();
    EXPECT_FALSE(smooth.loadFailed());
    // The frame's aspect at a shorter side of 480: 1280 x 480 / 720 = 853.3, held as 853.
    EXPECT_EQ(vec4(smooth, "u_lightenSize"), (Vec4{853, 480, 0, 0}));
    EXPECT_EQ(vec4(smooth, "u_skinParam"), (Vec4{0.5f, 0, 0, 0}));
    // The product is formed in double and then narrowed to float. The comparison is exact, so
    // computing it with 0.15f could differ in the last bit and fail.
    EXPECT_EQ(vec4(smooth, "u_eyeParam"), (Vec4{static_cast<float>(0.4f * 0.15), 0, 0, 0}));
    EXPECT_EQ(graph.deepSmoothGraph().deepSmoothRenderer().getPassCount(), 2u);
    // Faces the engine did not judge (the graph driven alone) have both eyes open.
    const auto* openings = beauty_test::parameterOf<fusion::ArrayParameter>(smooth, "u_eyeOpening");
    ASSERT_NE(openings, nullptr);
    EXPECT_EQ(openings->values()[2], 1.0f);
    EXPECT_EQ(openings->values()[3], 1.0f);

    const WrinkleRenderer& wrinkle = graph.wrinkleSmoothGraph().wrinkleRenderer();
    EXPECT_FALSE(wrinkle.loadFailed());
    EXPECT_EQ(vec4(wrinkle, "u_wrinkleOpacity"), (Vec4{0.7f, 0, 0, 0}));
    EXPECT_EQ(vec4(wrinkle, "u_texelOffset"), (Vec4{3.4f / 360, 3.4f / 640, 0, 0})) << "height first";

    FaceFeatureRenderer& teeth = graph.faceFeatureRenderer();
    EXPECT_FALSE(teeth.loadFailed());
    EXPECT_EQ(teeth.getPassCount(), 2u);
    const auto* param = beauty_test::parameterOf<fusion::ArrayParameter>(teeth, "u_param");
    ASSERT_NE(param, nullptr);
    ASSERT_EQ(param->vec4Count(), 2u);
    // The mouth-opening factor of the sample's own lips, times 1.2 x 0.5.
    const detector::PointPair* p = faces[1]->getLandmarks(detector::SHAPE_165);
    const auto distance = [p](int a, int b) { return std::hypot(p[a][0] - p[b][0], p[a][1] - p[b][1]); };
    // The first distance is the mouth's width between its corners, the second the gap between the
    // lips. Their ratio decides the opening, so the scale of the detection image cancels out.
    const float opening = FaceFeatureRenderer::mouthOpening(distance(65, 66), distance(73, 81));
    // A closed mouth would make the expected whitening 0, and the check below could then pass
    // without any whitening having been computed.
    EXPECT_GT(opening, 0.3f) << "the sample smiles with its teeth showing";
    EXPECT_EQ(param->values(), (std::vector<float>{0, 0, opening * 0.6f, 0, 0, 0, 0, 0}));
    // The fixture's graph is destroyed after TearDown has run, so the test itself releases what
    // init() created.
    graph.release();
}

// Deep smoothing with the skin value reduces the frame around both passes'
// faces and the wrinkle pass reads that copy: the frame is reduced once, and
// no copy stays held once the run is over.
TEST_F(CosmeticGraphGlTest, TheSmoothingGraphsReduceTheFrameOnce) {
    // Skin alone and wrinkles alone take three frames each, so two separate reductions would add
    // up to six. Five shows that the second graph reuses the first one's copy. With the eye value,
    // deep smoothing draws without a reduced copy, and the wrinkle graph makes its own: 1 + 3 = 4.
    const struct {
        std::vector<int32_t> types;
        uint32_t frames;  // the library frames of one run
    } cases[] = {
        {{COSMETIC_SKIN, COSMETIC_WRINKLES}, 5},  // small, blur, deep smoothing, ring, wrinkles
        {{COSMETIC_EYES, COSMETIC_WRINKLES}, 4},  // deep smoothing (no reduced copy), small, ring, wrinkles
        {{COSMETIC_WRINKLES}, 3},
        {{COSMETIC_SKIN}, 3},
    };
    fusion::FrameBufferPool& pool = fusion::FrameBufferPool::getInstance();
    const FaceList faces = {face(320, 180)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.types.size() == 1 ? "one value" : "two values, the first " + std::to_string(c.types[0]));
        CosmeticRenderGraph cosmetic(nullptr, "cosmetic");
        for (int32_t type : c.types) cosmetic.setStrength(type, 1.0f);
        cosmetic.updateGraph();
        ASSERT_TRUE(cosmetic.init());
        cosmetic.setFaces(faces);
        // Buffers created but not parked are the ones still held somewhere. The counts are made
        // signed before the subtraction.
        const auto unreturned = [&pool] { return int64_t(pool.createdCount()) - int64_t(pool.parkedCount()); };
        // Taken once for both runs. A copy left behind by each run would raise the count to before
        // + 2 after the second one.
        const int64_t before = unreturned();
        for (int run = 0; run < 2; ++run) {
            const uint32_t first = bgfx::frame();
            cosmetic.setInputs({pool.acquire(1280, 720, bgfx::TextureFormat::BGRA8)});
            cosmetic.render();
            // Both bgfx::frame() calls return a frame number, and the closing call adds one of its
            // own. If the first returned 100 and the render submitted five frames, this call
            // returns 106, and 106 - 100 - 1 = 5.
            EXPECT_EQ(bgfx::frame() - first - 1, c.frames);
            EXPECT_EQ(unreturned(), before + 1) << "every frame buffer but the result is back in the pool";
        }
        cosmetic.clear();
        cosmetic.release();
    }
}

// Half a pixel of tracker noise on every landmark, frame after frame: the
// whitening follows the mouth's opening over frames instead of pulsing with
// the noise (each frame within a fifth of the mean; the raw opening of the
// same landmarks swings much further).
TEST_F(CosmeticGraphGlTest, TeethWhiteningHoldsStillUnderLandmarkNoise) {
    graph.setStrength(COSMETIC_TEETH, 1.0f);
    graph.updateGraph();
    ASSERT_TRUE(graph.init());
    FaceFeatureRenderer& teeth = graph.faceFeatureRenderer();
    // A fixed seed gives the same noise in repeated runs, so the measured swing is reproducible.
    std::mt19937 random(23);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> whitening, raw;
    for (int frame = 0; frame < 40; ++frame) {
        // Each frame starts from the clean sample again; adding noise to the previous record would
        // let the landmarks drift away.
        detector::TrackedFaceRecord record = lumora_test::astronautFace();
        for (auto& point : record.points) point[0] += noise(random), point[1] += noise(random);
        // The face object is new in each frame, so the opening followed over time has to be kept
        // outside it.
        const auto jittered = std::make_shared<FaceAnalyzingManager>(
            detector::buildFaceShape(record, detector::SHAPE_FLAG_95 | detector::SHAPE_FLAG_165, kFaceOffSpread),
            320.0f, 180.0f);
        graph.setFaces({jittered});
        graph.setInputs({fusion::FrameBufferPool::getInstance().acquire(640, 360, 58)});
        graph.render();
        const auto* param = beauty_test::parameterOf<fusion::ArrayParameter>(teeth, "u_param");
        ASSERT_NE(param, nullptr);
        const detector::PointPair* p = jittered->getLandmarks(detector::SHAPE_165);
        const auto distance = [p](int a, int b) { return std::hypot(p[a][0] - p[b][0], p[a][1] - p[b][1]); };
        // Frames 8 to 39 are measured, 32 samples in each list.
        if (frame >= 8) {  // once the followed opening has settled
            whitening.push_back(param->values()[2]);
            // At strength 1 the whitening is the opening times 1.2, so the raw value is put on the
            // same scale.
            raw.push_back(FaceFeatureRenderer::mouthOpening(distance(65, 66), distance(73, 81)) * 1.2f);
        }
    }
    // The largest distance from the mean, as a share of the mean: 0.9, 1.0 and 1.1 give 0.1. If
    // the whitening stayed at 0 throughout, 0 / 0 would be NaN and the check below would fail, so
    // a pass that does nothing cannot succeed here.
    const auto swing = [](const std::vector<float>& v) {
        double mean = 0;
        for (float x : v) mean += x / double(v.size());
        double most = 0;
        for (float x : v) most = std::max(most, std::fabs(x - mean));
        return most / mean;
    };
    // The raw swing is printed for comparison and not checked.
    std::printf("teeth whitening under landmark noise: within %.0f %% of its mean (the raw opening %.0f %%)\n",
                100 * swing(whitening), 100 * swing(raw));
    EXPECT_LE(swing(whitening), 0.2);
    graph.release();
}

TEST_F(CosmeticGraphTest, TheMouthOpensFromATenthToAFifthOfItsWidth) {
    // A gap of 1.5 on a width of 10 is 0.15, halfway between a tenth and a fifth, and gives 0.5;
    // beyond a fifth the result stays at 1. A width of zero or less gives 0, whatever the gap.
    const struct {
        float corners, gap, opening;
    } cases[] = {{10, 1, 0}, {10, 1.5f, 0.5f}, {10, 2, 1}, {10, 3, 1}, {0, 5, 0}, {-1, 5, 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(FaceFeatureRenderer::mouthOpening(c.corners, c.gap), c.opening, 1e-6f) << c.corners << " " << c.gap;
    }
}

TEST_F(CosmeticGraphTest, MeshVerticesFollowTheFaceAndCollapseWithoutItsSet) {
    FaceOffVertices mesh(true);
    // This face is built to read its landmarks, so its detection size of 1 x 1 does not matter.
    const auto probe = face(1, 1);
    const float* nose = probe->getLandmarks(detector::SHAPE_165)[detector::lm::NOSE_TIP];
    // A detection image twice the nose tip's coordinates puts the tip in the centre.
    ASSERT_TRUE(mesh.updateFromFace(*face(2 * nose[0], 2 * nose[1])));
    // A vertex starts with its position in -1 to 1, followed by the same point as a 0 to 1 texture
    // coordinate: the tip's share of the image is 0.5, which is 0 as a position.
    const float* tip = mesh.vertex(detector::lm::NOSE_TIP);
    EXPECT_NEAR(tip[0], 0.0f, 1e-6f);
    EXPECT_NEAR(tip[1], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(tip[2], 0.5f);
    EXPECT_FLOAT_EQ(tip[3], 0.5f);
    EXPECT_FLOAT_EQ(tip[8], 1.0f) << "the visibility";

    // This face carries the 95-point set alone, while the mesh is built from the 165-point one.
    EXPECT_FALSE(mesh.updateFromFace(*face(320, 180, detector::SHAPE_FLAG_95)));
    // The first update left real positions in the mesh, so zeros here mean they were overwritten
    // and no stale face remains. With all vertices on one point the triangles have no area and
    // draw nothing.
    for (int j = 0; j < kFaceOffMeshPoints; ++j) {
        ASSERT_EQ(mesh.vertex(j)[0], 0.0f);
        ASSERT_EQ(mesh.vertex(j)[1], 0.0f);
    }
}

TEST_F(CosmeticGraphTest, AMissingResourceSwitchesItsPassOff) {
    ResourceManager::getInstance().setReadRoot("/nonexistent-lumora-resources");
    graph.setStrength(COSMETIC_SKIN, 1.0f);
    graph.setStrength(COSMETIC_WRINKLES, 1.0f);
    graph.setStrength(COSMETIC_TEETH, 1.0f);
    graph.updateGraph();
    // init() still succeeds when the resources cannot be read; the failure shows in the pass
    // counts below and does not stop the graph.
    ASSERT_TRUE(graph.init());
    // A face is present, so a pass count of 0 below does not come from an empty face list.
    graph.setFaces({face(320, 180)});
    // needRender() follows the strength and stays true, so it does not tell whether the pass can
    // draw. getPassCount() does.
    EXPECT_TRUE(graph.faceFeatureRenderer().needRender());
    EXPECT_EQ(graph.faceFeatureRenderer().getPassCount(), 0u);
    EXPECT_EQ(graph.deepSmoothGraph().deepSmoothRenderer().getPassCount(), 0u);
    EXPECT_EQ(graph.wrinkleSmoothGraph().wrinkleRenderer().getPassCount(), 0u);
    graph.release();
}

TEST_F(CosmeticGraphTest, TheWrinklePassRefusesOtherTypesWithAnError) {
    WrinkleRenderer wrinkle(nullptr, "wrinkle");
    wrinkle.SetCosmeticStrength(COSMETIC_WRINKLES, 0.4f);
    // The capture starts after the accepted call, so it holds what the refused one logs.
    lumora_test::FrameworkLogCapture log;
    wrinkle.SetCosmeticStrength(3, 0.9f);
    // The refused value leaves the earlier strength in place instead of resetting it.
    EXPECT_FLOAT_EQ(wrinkle.strength(), 0.4f);
    // An assertion, because back() on an empty list of lines would be undefined.
    ASSERT_EQ(log.count("wrinkle renderer not support this type 3"), 1u);
    EXPECT_EQ(log.lines().back().level, 5);
}

}  // namespace
}  // namespace nuvik
