// The cosmetic graph draws its passes in place, copying the frame whole at
// most once and then only the regions its passes draw, each pass draws only
// the mesh triangles over its mask (deep smoothing those beyond the eyes with
// the skin alone), and the reduced and blurred copies are made only around
// each face's triangles and skin patches; a closed mouth costs no teeth pass. Its frames must
// equal those of the three passes run one after another over the whole mesh
// with whole copies of their own and whole reduced copies, within one
// level, on the bundled photo and on two group photos with every face; for
// inputs the graph may draw into (a pooled result nobody else holds, the
// engine's uploaded frame) and for one it may not.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "libs/json/src/JsonText.h"
#include "lumora_engine.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/beauty/src/cosmetic/CosmeticRenderGraph.h"
#include "nuvik/beauty/src/cosmetic/PassNode.h"
#include "nuvik/detector/src/FaceModelParam.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/detector/src/LandmarkIndex.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/src/FaceAnalyzingManager.h"
#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"
#include "tests/nuvik/fusion_engine/RenderTestSupport.h"
#include "tests/support/HostFaces.h"
#include "tests/support/EngineFixture.h"

namespace nuvik {
namespace {

using beauty_test::Image;
using fusion::FrameBuffer;
using fusion::FrameBufferPool;

const std::string kGroupFaces = std::string(LUMORA_FACE_PHOTO_DIR) + "/";

// Every face of a faces file (image pixels), as the recognizer hands them on
// with the image itself as the detection image.
FaceList facesOf(const std::string& path, float width, float height) {
    rapidjson::Document doc;
    FaceList faces;
    if (!parseJsonFile(doc, path) || !doc.IsObject() || !doc.HasMember("faces")) {
        return faces;
    }
    for (const auto& f : doc["faces"].GetArray()) {
        detector::TrackedFaceRecord record{};
        for (int i = 0; i < detector::host::COUNT; ++i) {
            record.points[i][0] = f["points"][i][0].GetFloat();
            record.points[i][1] = f["points"][i][1].GetFloat();
            record.visibilities[i] = 1.0f;
        }
        faces.push_back(std::make_shared<FaceAnalyzingManager>(
            detector::buildFaceShape(record, detector::SHAPE_FLAG_95 | detector::SHAPE_FLAG_165, kFaceOffSpread),
            width, height));
    }
    return faces;
}

FrameBuffer* upload(const Image& image) {
    FrameBuffer* frame = FrameBufferPool::getInstance().acquire(image.width, image.height, 58);
    fusion_test::uploadPixels(*frame, image.bgra);
    return frame;
}

// One pass with its own pooled target; the inputs are consumed.
FrameBuffer* run(fusion::Renderer& pass, const std::vector<FrameBuffer*>& inputs, uint32_t width, uint32_t height) {
    pass.setInputs(inputs);
    pass.setOutput(FrameBufferPool::getInstance().acquire(uint16_t(width), uint16_t(height), 58));
    pass.render();
    for (FrameBuffer* input : inputs) input->release();
    FrameBuffer* result = pass.getOutput();
    pass.setOutput(nullptr);
    return result;
}

// The teeth pass for every face, also where its mouth is closed and the
// graph's pass leaves the face out.
class EveryMouth : public FaceFeatureRenderer {
public:
    using FaceFeatureRenderer::FaceFeatureRenderer;

protected:
    bool mayShowTeeth(const FaceAnalyzingManager&, float) const override { return true; }
};

// A pass that draws every triangle of the mesh in one draw with its whole
// program, over the whole target.
template <typename Pass>
class WholeMesh : public Pass {
public:
    using Pass::Pass;
    void submitDraw() override {
        this->mesh_.lendTo(*this);
        this->fusion::SimpleRenderer::submitDraw();
    }
    bool init() override {
        const bool ok = Pass::init();
        const uint8_t white[4] = {255, 255, 255, 255};
        this->mesh_.keepTrianglesOver(FaceOffVertices::TEMPLATE_1, MaskCoverage(white, 1, 1));
        return ok;
    }
    fusion::FrameBufferFetchRenderer::Region drawnRegion() override {
        return this->fusion::FrameBufferFetchRenderer::drawnRegion();
    }
};

// How far two frames of one size lie apart: the largest difference of a
// value and the number of values apart by more than above.
struct Apart {
    int largest = 0;
    size_t count = 0;
};
Apart apartOf(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int above) {
    Apart apart;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        apart.largest = std::max(apart.largest, d);
        apart.count += d > above;
    }
    return apart;
}

class CosmeticCopiesTest : public fusion_test::GlRenderTest {
protected:
    void SetUp() override {
        fusion_test::GlRenderTest::SetUp();
        if (IsSkipped()) return;
        ResourceManager::getInstance().setReadRoot(lumora_test::resourceDir());
    }

    // The three passes one after another, each over the whole mesh on a
    // whole copy of its input, with whole reduced and blurred copies; every
    // value at 1 but the skin at skin_. The wrinkle pass reads the reduced
    // copy that deep smoothing read while that one is made (the skin value
    // on) and shared, else one reduced after deep smoothing.
    std::vector<uint8_t> separately(const Image& image, const FaceList& faces, bool shared = true) {
        WholeMesh<EveryMouth> teeth(nullptr, "teeth");
        WholeMesh<DeepSmoothRenderer> deep(nullptr, "deep");
        DeepBlurRenderer blur(nullptr, "blur");
        WholeMesh<WrinkleRenderer> wrinkle(nullptr, "wrinkle");
        const auto small = makePassNode(nullptr, "small");
        const auto small2 = makePassNode(nullptr, "small2");
        fusion::SimpleRenderer ring(nullptr, "ring", "vs_simple", "fs_beauty_wrinkle_ring", 0);
        const std::initializer_list<fusion::Renderer*> passes{&teeth, &deep, &blur, &wrinkle, &ring, small.get(),
                                                              small2.get()};
        for (fusion::Renderer* pass : passes) {
            EXPECT_TRUE(pass->init());
        }
        for (const FaceOffMeshRenderer* pass : {(const FaceOffMeshRenderer*)&teeth, (const FaceOffMeshRenderer*)&deep,
                                                (const FaceOffMeshRenderer*)&wrinkle}) {
            EXPECT_EQ(pass->mesh().drawnTriangles(), kFaceOffTriangles);
        }
        teeth.SetCosmeticStrength(COSMETIC_TEETH, 1.2f);
        deep.SetCosmeticStrength(COSMETIC_SKIN, skin_);
        for (int32_t type : {COSMETIC_EYES, COSMETIC_DARK_CIRCLES}) deep.SetCosmeticStrength(type, 1.0f);
        wrinkle.SetCosmeticStrength(COSMETIC_WRINKLES, 1.0f);
        teeth.setFaces(faces);
        deep.setFaces(faces);
        wrinkle.setFaces(faces);
        const fusion::OutputSize reduced = applySmallNodeRule(*small, image.width, image.height, true);
        applySmallNodeRule(*small2, image.width, image.height, true);
        blur.setTexelOffset(3.4f, 3.4f);
        wrinkle.setTexelOffset(3.4f / float(reduced.height), 3.4f / float(reduced.width));
        ring.setVec4("u_texelOffset", wrinkle.texelOffsetX(), wrinkle.texelOffsetY(), 0, 0);

        FrameBuffer* frame = run(teeth, {upload(image)}, image.width, image.height);
        frame->retain(1);
        FrameBuffer* s = run(*small, {frame}, reduced.width, reduced.height);
        const bool reducedOnce = shared && skin_ > 0.0f;
        s->retain(reducedOnce ? 2 : 1);
        FrameBuffer* b = run(blur, {s}, reduced.width, reduced.height);
        frame = run(deep, {frame, s, b}, image.width, image.height);
        if (!reducedOnce) frame->retain(1);
        FrameBuffer* s2 = reducedOnce ? s : run(*small2, {frame}, reduced.width, reduced.height);
        FrameBuffer* surroundings = run(ring, {s2}, reduced.width, reduced.height);
        frame = run(wrinkle, {frame, surroundings}, image.width, image.height);
        std::vector<uint8_t> pixels = fusion_test::readPixels(*frame);
        frame->release();
        for (fusion::Renderer* pass : passes) {
            pass->release();
        }
        return pixels;
    }

    // What the graph's input is: a pooled result nobody else holds, the
    // engine's uploaded frame (filled again before every run) or an outside
    // frame buffer that stays as it is.
    enum class Input { Own, Uploaded, Kept };

    // The cosmetic graph with the same values. Only the kept input is
    // copied: the others are drawn into in place.
    std::vector<uint8_t> together(const Image& image, const FaceList& faces, Input kind) {
        CosmeticRenderGraph graph(nullptr, "cosmetic");
        for (int32_t type : {1, 2, 4, 7}) graph.setStrength(type, 1.0f);
        graph.setStrength(COSMETIC_SKIN, skin_);
        graph.updateGraph();
        WrinkleRenderer& wrinkle = graph.wrinkleSmoothGraph().wrinkleRenderer();
        wrinkle.allowPixelFetch(fetch_);
        EXPECT_TRUE(graph.init());
        EXPECT_EQ(wrinkle.fetchesPixel(), fetch_ && fetchOffered());
        graph.setFaces(faces);
        // The teeth pass keeps little more than the mouth, the wrinkle pass
        // leaves out the triangles beyond its mask.
        EXPECT_LT(graph.faceFeatureRenderer().mesh().drawnTriangles(), kFaceOffTriangles / 4);
        EXPECT_LT(graph.wrinkleSmoothGraph().wrinkleRenderer().mesh().drawnTriangles(), kFaceOffTriangles);
        FrameBuffer* input = upload(image);
        input->setExternal(kind != Input::Own);
        input->setRefilledEachRun(kind == Input::Uploaded);
        graph.setInputs({input});
        graph.render();
        teethPasses_ = graph.faceFeatureRenderer().getPassCount();
        if (kind != Input::Own) {
            EXPECT_EQ(graph.getOutput() == input, kind == Input::Uploaded) << "drawn in place";
        }
        std::vector<uint8_t> pixels = fusion_test::readPixels(*graph.getOutput());
        if (kind == Input::Kept) {
            EXPECT_EQ(fusion_test::readPixels(*input), image.bgra) << "the kept input stays as it was";
        }
        graph.clear();
        graph.release();
        if (kind != Input::Own) {
            input->destroy();
            delete input;
        }
        return pixels;
    }

    void expectAlike(const std::string& name, const Image& image, const FaceList& faces) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(faces.empty());
        const std::vector<uint8_t> expected = separately(image, faces);
        ASSERT_EQ(expected.size(), image.bgra.size());
        size_t changed = 0;
        for (size_t i = 0; i < expected.size(); ++i) changed += expected[i] != image.bgra[i];
        EXPECT_GT(changed, expected.size() / 1000) << "the passes change the faces";
        for (const Input kind : {Input::Own, Input::Uploaded, Input::Kept}) {
            const std::vector<uint8_t> actual = together(image, faces, kind);
            ASSERT_EQ(actual.size(), expected.size());
            const Apart apart = apartOf(actual, expected, 0);
            EXPECT_LE(apart.largest, 1) << "input kind " << int(kind) << ", " << apart.count << " values differ";
        }
        // What reading the reduced copy from before deep smoothing changes
        // against one reduced after it.
        const Apart moved = apartOf(separately(image, faces, false), expected, 1);
        std::printf("%s: teeth passes %u of %zu faces; the shared reduced copy moves %zu values by more than 1, "
                    "at most %d\n",
                    name.c_str(), unsigned(teethPasses_), faces.size(), moved.count, moved.largest);
    }

    static bool fetchOffered() { return (bgfx::getCaps()->supported & BGFX_CAPS_FRAMEBUFFER_FETCH) != 0; }

    // The faces the graph's last frame drew teeth on.
    uint64_t teethPasses_ = 0;
    // Whether the wrinkle pass may read its pixel from the frame.
    bool fetch_ = true;
    // The skin value of both; every other value is 1.
    float skin_ = 1.0f;
};

FaceList astronautWith(const detector::TrackedFaceRecord& record) {
    return {std::make_shared<FaceAnalyzingManager>(
        detector::buildFaceShape(record, detector::SHAPE_FLAG_95 | detector::SHAPE_FLAG_165, kFaceOffSpread), 512.0f,
        512.0f)};
}

TEST_F(CosmeticCopiesTest, FramesEqualThoseOfSeparateWholeCopies) {
    const Image photo = beauty_test::readImage(beauty_test::resourcePath("samples/astronaut.png"));
    ASSERT_EQ(photo.width, 512);
    FaceList bundled = astronautWith(lumora_test::astronautFace());
    expectAlike("astronaut", photo, bundled);
    // Without the skin value deep smoothing draws only around the eyes.
    skin_ = 0.0f;
    expectAlike("astronaut, no skin value", photo, bundled);
    skin_ = 1.0f;
    // The lips closed: no teeth pass, the same frame.
    detector::TrackedFaceRecord closed = lumora_test::astronautFace();
    float middle[2] = {};
    for (int i = detector::host::LOWER_LIP_INNER; i < detector::host::UPPER_LIP_INNER + 5; ++i) {
        middle[0] += closed.points[i][0] / 10.0f;
        middle[1] += closed.points[i][1] / 10.0f;
    }
    for (int i = detector::host::LOWER_LIP_INNER; i < detector::host::UPPER_LIP_INNER + 5; ++i) {
        closed.points[i][0] = middle[0];
        closed.points[i][1] = middle[1];
    }
    expectAlike("astronaut, lips closed", photo, astronautWith(closed));
    EXPECT_EQ(teethPasses_, 0u);
    // Two faces whose passes overlap: the second reads what the first drew.
    detector::TrackedFaceRecord moved = lumora_test::astronautFace();
    for (auto& point : moved.points) point[0] += 60.0f;
    bundled.push_back(std::make_shared<FaceAnalyzingManager>(
        detector::buildFaceShape(moved, detector::SHAPE_FLAG_95 | detector::SHAPE_FLAG_165, kFaceOffSpread), 512.0f,
        512.0f));
    expectAlike("astronaut and a copy beside it", photo, bundled);

    for (const char* name : {"sample1", "sample4"}) {
        const Image group = beauty_test::readImage(kGroupFaces + name + ".jpg");
        if (group.bgra.empty()) {
            std::printf("%s not found under %s: the group photo is left out\n", name, kGroupFaces.c_str());
            continue;
        }
        expectAlike(name, group, facesOf(kGroupFaces + name + ".faces.json", group.width, group.height));
    }
}

// Where the driver lets the wrinkle pass read its pixel from the frame it
// draws into, its frames equal those of its scratch copies within one level
// (a folded mesh's second triangle over a pixel reads the first one's
// result), on the bundled photo, two faces over each other and a group photo.
TEST_F(CosmeticCopiesTest, TheWrinklePassReadingTheFrameGivesTheFramesOfItsCopies) {
    if (!fetchOffered()) {
        GTEST_SKIP() << "the driver offers no frame-buffer fetch";
    }
    const Image photo = beauty_test::readImage(beauty_test::resourcePath("samples/astronaut.png"));
    FaceList astronauts = astronautWith(lumora_test::astronautFace());
    const auto compare = [this](const std::string& name, const Image& image, const FaceList& faces) {
        SCOPED_TRACE(name);
        fetch_ = false;
        const std::vector<uint8_t> copied = together(image, faces, Input::Uploaded);
        fetch_ = true;
        const std::vector<uint8_t> fetched = together(image, faces, Input::Uploaded);
        ASSERT_EQ(fetched.size(), copied.size());
        EXPECT_NE(copied, image.bgra);
        const Apart apart = apartOf(fetched, copied, 0);
        EXPECT_LE(apart.largest, 1) << apart.count << " values differ";
        std::printf("%s: fetching moves %zu values, at most by %d\n", name.c_str(), apart.count, apart.largest);
    };
    compare("astronaut", photo, astronauts);
    detector::TrackedFaceRecord moved = lumora_test::astronautFace();
    for (auto& point : moved.points) point[0] += 60.0f;
    astronauts.push_back(astronautWith(moved).front());
    compare("astronaut and a copy over it", photo, astronauts);
    const Image group = beauty_test::readImage(kGroupFaces + "sample1.jpg");
    if (group.bgra.empty()) {
        std::printf("sample1 not found under %s: the group photo is left out\n", kGroupFaces.c_str());
        return;
    }
    compare("sample1", group, facesOf(kGroupFaces + "sample1.faces.json", group.width, group.height));
}

// Through the C interface with the cosmetic graph the chain's first member:
// its passes draw into the engine's uploaded frame, which the next frame
// uploads anew, so every frame of one input comes out alike (nothing is
// drawn twice over).
TEST(CosmeticEngineFrameTest, EveryFrameIsDrawnOverItsOwnUpload) {
    const Image photo = beauty_test::readImage(beauty_test::resourcePath("samples/astronaut.png"));
    const ImageInfo info{photo.width, photo.width, photo.height, photo.height, LUMORA_FORMAT_BGRA,
                         LUMORA_FORMAT_BGRA};
    void* handle = nullptr;
    if (lumora_engine_create_handle(&handle, &info, lumora_test::resourceDir().c_str()) != LUMORA_OK) {
        GTEST_SKIP() << "no OpenGL renderer";
    }
    detector::TrackedFaceRecord face = lumora_test::astronautFace();
    const auto detection = lumora_test::detectionSize(int(photo.width), int(photo.height));
    for (auto& p : face.points) p[0] *= detection[0] / float(photo.width), p[1] *= detection[1] / float(photo.height);
    const std::vector<uint8_t> records = lumora_test::hostRecords({face});
    lumora_engine_set_tracked_faces(records.data(), 1);
    std::vector<EffectParam> params;
    for (uint32_t type : {0, 1, 2, 4, 7}) params.push_back(lumora_test::effect(LUMORA_EFFECT_COSMETIC | type, 1.0f));
    std::vector<uint8_t> settled(photo.bgra.size()), later(photo.bgra.size());
    lumora_test::runSettled(handle, info, photo.bgra.data(), settled.data(), params, 6);
    lumora_test::runSettled(handle, info, photo.bgra.data(), later.data(), params, 2);
    EXPECT_NE(settled, photo.bgra) << "the passes change the face";
    EXPECT_EQ(apartOf(later, settled, 0).largest, 0) << "a later frame of the same input differs";
    lumora_engine_set_tracked_faces(nullptr, 0);
    lumora_engine_destroy_handle(handle);
    sharedDefaultTexture() = BGFX_INVALID_HANDLE;
}

}  // namespace
}  // namespace nuvik
