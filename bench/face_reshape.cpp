// The face reshaping member at 1280x720 and 1920x1080 with one and with four faces, every
// slider and mesh item at full strength, beside the plain copy pass on the
// same frame buffers in the same iteration (over_copy is their ratio); each
// side ends with a one-pixel read-back that waits for its pixels. Targets: at
// most 1.3 copy passes for one face and 0.1 copy pass more per extra face. A second benchmark runs the member on the Noop
// layer, where no driver allocates: steady frames of our code allocate no heap
// memory and create no frame buffer.
#include <benchmark/benchmark.h>
#include <bgfx/bgfx.h>

#include <chrono>
#include <string>
#include <memory>
#include <vector>

#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/beauty/src/ResourceDocument.h"
#include "nuvik/beauty/src/face/FaceAdjustMeshRenderer.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/ViewIds.h"
#include "support/AllocationCounter.h"
#include "support/NoopResourceRoot.h"

namespace {

using Clock = std::chrono::steady_clock;

// The detection image of a 16:9 frame (the faces are placed in it, so they
// cover the same share of either frame size).
constexpr float kDetectionWidth = 320, kDetectionHeight = 180;

// The bundled photo's face (512x512 pixels), scaled and shifted into the
// detection image; count faces side by side.
nuvik::FaceList photoFaces(int count) {
    rapidjson::Document doc;
    nuvik::FaceList faces;
    if (!readResourceDocument("samples/astronaut.faces.json", doc) || !doc.HasMember("faces")) {
        return faces;
    }
    const rapidjson::Value& points = doc["faces"][0]["points"];
    const float scale = count == 1 ? 0.35f : 0.15f;
    for (int f = 0; f < count; ++f) {
        detector::TrackedFaceRecord record{};
        const float dx = count == 1 ? 70.0f : 80.0f * f - 10.0f;
        for (int i = 0; i < detector::host::COUNT; ++i) {
            record.points[i][0] = points[i][0].GetFloat() * scale + dx;
            record.points[i][1] = points[i][1].GetFloat() * scale + 20.0f;
            record.visibilities[i] = 1.0f;
        }
        record.faceId = f + 1;
        faces.push_back(std::make_shared<nuvik::FaceAnalyzingManager>(detector::buildFaceShape(record, 1, 3.0f),
                                                                      kDetectionWidth, kDetectionHeight));
    }
    return faces;
}

// The renderer and a copy pass with a frame of input and a target each.
struct Scene {
    Scene(int faces, uint16_t frameHeight, const std::string& root)
        : width(uint16_t(frameHeight * 16 / 9)), height(frameHeight) {
        ResourceManager::getInstance().setReadRoot(root);
        auto& pool = fusion::FrameBufferPool::getInstance();
        input = pool.acquire(width, height, fusion::TextureOptions{}, true);
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + (i >> 11));
        input->upload(pixels.data(), uint32_t(pixels.size()), width, height);
        probe = bgfx::createTexture2D(1, 1, false, 1, bgfx::TextureFormat::BGRA8,
                                      BGFX_TEXTURE_BLIT_DST | BGFX_TEXTURE_READ_BACK);
        reshape.init();
        copy.init();
        for (int type : {1, 2, 3, 4, 204, 205, 301, 302, 305, 401, 403}) reshape.setReshapeParam(type, 1.0f);
        for (int item = 0; item < nuvik::FaceAdjustMeshRenderer::kItemCount; ++item) reshape.setItemStrength(item, 1.0f);
        faceList = photoFaces(faces);
    }
    ~Scene() {
        reshape.release();
        copy.release();
        input->release();
        bgfx::destroy(probe);
        fusion::FrameBufferPool::getInstance().clear();
        ResourceManager::getInstance().setReadRoot("");
    }
    // One pass as the graph runs it: a pooled target, render, the target back.
    double run(fusion::SimpleRenderer& pass, bool wait) {
        const auto start = Clock::now();
        if (&pass == &reshape) {
            reshape.setFaces(faceList);  // as the face hand-over does every frame
        }
        fusion::FrameBuffer* target = fusion::FrameBufferPool::getInstance().acquire(width, height,
                                                                                     bgfx::TextureFormat::BGRA8);
        pass.setInput(input);
        pass.setOutput(target);
        input->retain(1);  // the pass consumes its input as in a graph
        pass.render();
        fusion::FrameBuffer* result = pass.getOutput();
        if (wait) {  // one pixel through the read-back view, as the engine reads its result
            bgfx::blit(fusion::kDisplayView, probe, 0, 0, result->getTexture(0), 0, 0, 1, 1);
            bgfx::readTexture(probe, probePixel, 0);
            bgfx::frame(false);
        }
        pass.setOutput(nullptr);
        result->release();
        input->release();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    uint16_t width, height;
    fusion::FrameBuffer* input = nullptr;
    bgfx::TextureHandle probe = BGFX_INVALID_HANDLE;
    uint8_t probePixel[4] = {};
    nuvik::FaceList faceList;
    nuvik::FaceAdjustMeshRenderer reshape{nullptr, "faceAdjustMesh"};
    fusion::SimpleRenderer copy{nullptr, "copy", "vs_simple", "fs_simple", 0};
};

bool startLayer(bgfx::RendererType::Enum type) {
    bgfx::Init init;
    init.type = type;
    init.resolution.width = 64;
    init.resolution.height = 64;
    return bgfx::init(init) && bgfx::getRendererType() == type;
}

void BM_FaceReshapeBesideCopy(benchmark::State& state) {
    if (!startLayer(bgfx::RendererType::OpenGL)) {
        state.SkipWithError("no OpenGL renderer (EGL unavailable)");
        bgfx::shutdown();
        return;
    }
    {
        Scene scene(static_cast<int>(state.range(0)), static_cast<uint16_t>(state.range(1)), LUMORA_RESOURCE_DIR);
        scene.run(scene.copy, true);
        scene.run(scene.reshape, true);
        auto& pool = fusion::FrameBufferPool::getInstance();
        double copySeconds = 0, reshapeSeconds = 0;
        uint64_t created = 0;
        for (auto _ : state) {
            copySeconds += scene.run(scene.copy, true);
            const uint64_t before = pool.createdCount();
            const double reshape = scene.run(scene.reshape, true);
            created += pool.createdCount() - before;
            reshapeSeconds += reshape;
            state.SetIterationTime(reshape);
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["copy_ms"] = copySeconds / frames * 1e3;
        state.counters["reshape_ms"] = reshapeSeconds / frames * 1e3;
        state.counters["over_copy"] = reshapeSeconds / copySeconds;
        state.counters["framebuffers_created_per_frame"] = static_cast<double>(created) / frames;
        state.counters["adjust_passes"] = scene.reshape.adjustPassCount();
        state.counters["mesh_passes"] = scene.reshape.meshPassCount();
    }
    bgfx::frame();
    bgfx::shutdown();
}

void BM_FaceReshapeAllocations(benchmark::State& state) {
    if (!startLayer(bgfx::RendererType::Noop)) {
        state.SkipWithError("no Noop renderer");
        bgfx::shutdown();
        return;
    }
    const lumora_bench::NoopResourceRoot root(LUMORA_RESOURCE_DIR);
    if (root.path().empty()) {
        state.SkipWithError("cannot make the scratch resource root");
    } else {
        Scene scene(static_cast<int>(state.range(0)), 720, root.path());
        scene.run(scene.reshape, false);
        scene.run(scene.reshape, false);
        auto& pool = fusion::FrameBufferPool::getInstance();
        uint64_t allocations = 0, created = 0;
        for (auto _ : state) {
            const uint64_t before = lumora_bench::allocationCount();
            const uint64_t createdBefore = pool.createdCount();
            scene.run(scene.reshape, false);
            allocations += lumora_bench::allocationCount() - before;
            created += pool.createdCount() - createdBefore;
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
        state.counters["framebuffers_created_per_frame"] = static_cast<double>(created) / frames;
        state.counters["adjust_passes"] = scene.reshape.adjustPassCount();
        state.counters["mesh_passes"] = scene.reshape.meshPassCount();
    }
    bgfx::frame();
    bgfx::shutdown();
}

BENCHMARK(BM_FaceReshapeBesideCopy)
    ->ArgsProduct({{1, 4}, {720, 1080}})
    ->ArgNames({"faces", "height"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceReshapeAllocations)->Arg(1)->Arg(4)->ArgName("faces")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
