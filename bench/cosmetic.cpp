// The cosmetic member of the chain at 1280x720 and 1920x1080 with all five
// values on, for one face and for four (and at 1280x720 with each value alone
// on one face and on four, value naming its type; -1 is all five: what each
// value costs and what it adds per face), beside the plain copy pass of the
// same size in the same iteration (the floor of any full-frame pass). The
// member's input is either the engine's uploaded frame or a pooled result of
// an earlier member (as with the suite or the table before it), refilled
// outside the timing; the member draws into either in place. Each side ends with a one-pixel read-back of its result, which
// waits for the GPU work, so both pay for finished pixels; passes_drawn
// counts the library frames the member ends per frame (the passes of faces
// apart share one). Targets: at most 2 copy passes for
// one face and 0.3 more per extra face; steady frames allocate no heap memory
// and create no frame buffer in the engine. A second benchmark runs the
// member on the Noop layer, where no driver allocates, and counts what our
// code allocates alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <memory>
#include <vector>

#include <bgfx/bgfx.h>
#include <rapidjson/document.h>

#include "libs/json/src/JsonText.h"
#include "lumora/sdk/src/EngineHandle.h"
#include "lumora/sdk/src/GpuContextScope.h"
#include "lumora_engine.h"
#include "nuvik/beauty/src/cosmetic/CosmeticRenderGraph.h"
#include "nuvik/beauty/src/cosmetic/PassNode.h"
#include "nuvik/detector/src/FaceModelParam.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"
#include "nuvik/src/FaceAnalyzingManager.h"
#include "nuvik/src/FilterManager.h"
#include "nuvik/src/RootRenderChain.h"
#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "support/AllocationCounter.h"
#include "support/NoopResourceRoot.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// The bundled photo's face (512x512 image pixels) moved to x and scaled into
// the 320x180 detection image a 1280x720 frame is detected in.
std::shared_ptr<nuvik::FaceAnalyzingManager> faceAt(float x) {
    rapidjson::Document doc;
    detector::TrackedFaceRecord record{};
    if (parseJsonFile(doc, std::string(LUMORA_RESOURCE_DIR) + "/samples/astronaut.faces.json") && doc.IsObject() && doc.HasMember("faces")) {
        const rapidjson::Value& points = doc["faces"][0]["points"];
        for (int i = 0; i < detector::host::COUNT; ++i) {
            record.points[i][0] = (points[i][0].GetFloat() - 179.0f) * (180.0f / 512.0f) + x;
            record.points[i][1] = points[i][1].GetFloat() * (180.0f / 512.0f);
            record.visibilities[i] = 1.0f;
        }
    }
    return std::make_shared<nuvik::FaceAnalyzingManager>(
        detector::buildFaceShape(record, detector::SHAPE_FLAG_95 | detector::SHAPE_FLAG_165, 3.0f), 320.0f, 180.0f);
}

struct Probe {
    bgfx::TextureHandle texture =
        bgfx::createTexture2D(1, 1, false, 1, bgfx::TextureFormat::BGRA8, BGFX_TEXTURE_BLIT_DST | BGFX_TEXTURE_READ_BACK);
    uint8_t pixel[4] = {};
    ~Probe() { bgfx::destroy(texture); }
    // Waits for the frame buffer's pixels; the number of the library frame
    // that did so.
    uint32_t wait(const fusion::FrameBuffer& result) {
        bgfx::blit(3, texture, 0, 0, 0, 0, result.getTexture(0), 0, 0, 0, 0, 1, 1, 0);
        bgfx::readTexture(texture, pixel, 0);
        return bgfx::frame();
    }
};

// The member for count faces side by side with the value of type on, or all
// five while type is negative.
void startCosmetic(nuvik::CosmeticRenderGraph& cosmetic, int64_t count, int64_t type = -1) {
    for (int32_t each : {0, 1, 2, 4, 7}) cosmetic.setStrength(each, type < 0 || type == each ? 1.0f : 0.0f);
    cosmetic.updateGraph();
    cosmetic.init();
    nuvik::FaceList faces;
    for (int64_t i = 0; i < count; ++i) faces.push_back(faceAt(10.0f + 80.0f * i));
    cosmetic.setFaces(faces);
}

// An engine for a w x h frame whose passes the benchmark drives itself: the
// engine releases the GL context when a call returns, so the benchmark holds
// it for as long as this lives.
class DrivenEngine {
public:
    DrivenEngine(uint32_t w, uint32_t h) {
        const ImageInfo info{w, w, h, h, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
        if (lumora_engine_create_handle(&handle_, &info, LUMORA_RESOURCE_DIR) == LUMORA_OK) {
            gpu_ = std::make_unique<lumora::GpuContextScope>();
        }
    }
    ~DrivenEngine() {
        gpu_.reset();
        lumora_engine_destroy_handle(handle_);
    }
    bool ok() const { return gpu_ != nullptr; }
    nuvik::FilterManager& manager() const {
        return *static_cast<lumora::EngineHandle*>(handle_)->holder().engine()->core().filterManager();
    }

private:
    void* handle_ = nullptr;
    std::unique_ptr<lumora::GpuContextScope> gpu_;
};

void BM_CosmeticMember(benchmark::State& state) {
    const uint32_t w = uint32_t(state.range(1)), h = uint32_t(state.range(2));
    const bool pooledInput = state.range(3) != 0;
    const DrivenEngine engine(w, h);
    if (!engine.ok()) {
        state.SkipWithError("engine creation failed");
        return;
    }
    nuvik::FilterManager& manager = engine.manager();
    nuvik::CosmeticRenderGraph& cosmetic = *manager.chain()->cosmetic();
    startCosmetic(cosmetic, state.range(0), state.range(4));

    fusion::FrameBufferPool& pool = fusion::FrameBufferPool::getInstance();
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + (i >> 11));
    fusion::FrameBuffer* input = pool.acquire(w, h, {bgfx::TextureFormat::BGRA8, 0, 1, 1}, false);
    input->setExternal(true);
    input->setRefilledEachRun(true);
    input->upload(pixels.data(), uint32_t(pixels.size()), uint16_t(w), uint16_t(h));
    fusion::FrameBuffer* target = pool.acquire(w, h, bgfx::TextureFormat::BGRA8);
    fusion::SimpleRenderer copy(manager.fusionEngine(), "benchCopy", "vs_simple", "fs_simple", 0);
    copy.init();
    Probe probe;
    std::vector<fusion::FrameBuffer*> inputs{input};  // made once: a list per frame would allocate
    // Every pass the member draws ends a library frame (faces apart share
    // one): the frames between the last read-back and the member's own.
    uint32_t lastFrame = bgfx::frame();
    uint64_t passes = 0;
    // A pooled input, as an earlier member hands it on: the frame copied in
    // and waited for before the timing starts.
    const auto refill = [&] {
        if (!pooledInput) {
            // Uploaded again, as the engine does before every run: the member
            // draws into it in place.
            input->upload(pixels.data(), uint32_t(pixels.size()), uint16_t(w), uint16_t(h));
            lastFrame = probe.wait(*input);
            return;
        }
        fusion::FrameBuffer* own = pool.acquire(uint16_t(w), uint16_t(h), bgfx::TextureFormat::BGRA8);
        bgfx::blit(0, own->getTexture(0), 0, 0, input->getTexture(0), 0, 0, uint16_t(w), uint16_t(h));
        lastFrame = probe.wait(*own);
        inputs[0] = own;
    };
    const auto runCosmetic = [&] {
        cosmetic.setInputs(inputs);
        cosmetic.render();
        const uint32_t frame = probe.wait(*cosmetic.getOutput());
        passes += frame - lastFrame - 1;
        lastFrame = frame;
    };
    // The first runs make the targets; steady ones are measured.
    refill();
    runCosmetic();
    refill();
    runCosmetic();
    passes = 0;

    double cosmeticTime = 0, copyTime = 0;
    uint64_t allocations = 0, copyAllocations = 0, created = 0;
    for (auto _ : state) {
        refill();
        const uint64_t allocationsBefore = lumora_bench::allocationCount();
        const uint64_t createdBefore = pool.createdCount();
        const auto t0 = Clock::now();
        runCosmetic();
        const auto t1 = Clock::now();
        allocations += lumora_bench::allocationCount() - allocationsBefore;
        created += pool.createdCount() - createdBefore;
        const uint64_t copyAllocationsBefore = lumora_bench::allocationCount();
        copy.setInput(input);
        copy.setOutput(target);
        copy.render();
        lastFrame = probe.wait(*target);
        const auto t2 = Clock::now();
        copyAllocations += lumora_bench::allocationCount() - copyAllocationsBefore;
        cosmeticTime += seconds(t0, t1);
        copyTime += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }

    copy.release();
    target->release();
    cosmetic.clear();
    cosmetic.release();
    input->destroy();
    delete input;

    const double frames = static_cast<double>(state.iterations());
    state.counters["copy_ms"] = copyTime / frames * 1e3;
    state.counters["copy_passes"] = cosmeticTime / copyTime;
    // A pass that stopped drawing would read as a speed-up: the time holds
    // only beside the passes drawn.
    state.counters["passes_drawn"] = static_cast<double>(passes) / frames;
    // Counted around the member alone. The GL driver allocates on its own in
    // every frame it executes: the copy pass with its read-back, which makes
    // no allocation in the engine, shows its share for two library frames.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["copy_allocs_per_frame"] = static_cast<double>(copyAllocations) / frames;
    state.counters["framebuffers_created_per_frame"] = static_cast<double>(created) / frames;
}

// What a pass costs that draws almost nothing: one pixel of a w x h target
// (a copy of the input there), beside the copy pass of the whole target, each
// waited for by a one-pixel read-back. On the software rasterizer every
// switch of target ends a batch that all its threads work through before the
// caller goes on, so a pass costs this much before any pixel (the cosmetic
// member with all five values pays it five times, whatever its passes draw:
// teeth, reduced copy, ring, blur, and deep smoothing with the wrinkle pass,
// which reads the frame it draws into and so joins deep smoothing's batch);
// almost_empty_passes is that floor in copy passes, at any size.
void BM_AlmostEmptyPass(benchmark::State& state) {
    const uint32_t w = uint32_t(state.range(0)), h = uint32_t(state.range(1));
    const DrivenEngine engine(w, h);
    if (!engine.ok()) {
        state.SkipWithError("engine creation failed");
        return;
    }
    fusion::FrameBufferPool& pool = fusion::FrameBufferPool::getInstance();
    fusion::FrameBuffer* input = pool.acquire(uint16_t(w), uint16_t(h), bgfx::TextureFormat::BGRA8);
    fusion::FrameBuffer* target = pool.acquire(uint16_t(w), uint16_t(h), bgfx::TextureFormat::BGRA8);
    fusion::FusionEngine* fusionEngine = engine.manager().fusionEngine();
    fusion::SimpleRenderer copy(fusionEngine, "benchCopy", "vs_simple", "fs_simple", 0);
    fusion::SimpleRenderer pixel(fusionEngine, "benchPixel", "vs_simple", "fs_simple", 0);
    copy.init();
    pixel.init();
    const fusion::FrameBufferFetchRenderer::Region one{0, 0, 1, 1};
    nuvik::RegionQuad quad;
    quad.apply(pixel, &one, 1, w, h, w, h, 0);
    Probe probe;
    // As the cosmetic passes leave it: no clear of the target before a pass.
    bgfx::setViewClear(0, BGFX_CLEAR_NONE, 0, 1.0f, 0);
    const auto timed = [&](fusion::SimpleRenderer& pass) {
        const auto t0 = Clock::now();
        pass.setInput(input);
        pass.setOutput(target);
        pass.render();
        probe.wait(*target);
        return seconds(t0, Clock::now());
    };
    timed(pixel);
    timed(copy);
    double pixelTime = 0, copyTime = 0;
    for (auto _ : state) {
        const double t = timed(pixel);
        pixelTime += t;
        copyTime += timed(copy);
        state.SetIterationTime(t);
    }
    copy.release();
    pixel.release();
    target->release();
    input->release();
    const double frames = static_cast<double>(state.iterations());
    state.counters["copy_ms"] = copyTime / frames * 1e3;
    state.counters["almost_empty_passes"] = pixelTime / copyTime;
}

void BM_CosmeticAllocations(benchmark::State& state) {
    bgfx::Init init;
    init.type = bgfx::RendererType::Noop;
    init.resolution.width = 64;
    init.resolution.height = 64;
    const lumora_bench::NoopResourceRoot root(LUMORA_RESOURCE_DIR);
    if (!bgfx::init(init) || bgfx::getRendererType() != bgfx::RendererType::Noop || root.path().empty()) {
        state.SkipWithError("no Noop renderer or no scratch resource root");
        bgfx::shutdown();
        return;
    }
    ResourceManager::getInstance().setReadRoot(root.path());
    fusion::FrameBufferPool& pool = fusion::FrameBufferPool::getInstance();
    {
        nuvik::CosmeticRenderGraph cosmetic(nullptr, "cosmetic");
        startCosmetic(cosmetic, state.range(0));
        fusion::FrameBuffer* input = pool.acquire(1280, 720, bgfx::TextureFormat::BGRA8);
        const std::vector<fusion::FrameBuffer*> inputs{input};  // made once: a list per frame would allocate
        // A run consumes one reference per input: the benchmark keeps its own,
        // else the input goes back to the pool and comes out as the target
        // the graph draws into while sampling it.
        const auto run = [&] {
            input->retain(1);
            cosmetic.setInputs(inputs);
            cosmetic.render();
        };
        run();
        run();
        uint64_t allocations = 0, created = 0;
        for (auto _ : state) {
            const uint64_t before = lumora_bench::allocationCount();
            const uint64_t createdBefore = pool.createdCount();
            run();
            allocations += lumora_bench::allocationCount() - before;
            created += pool.createdCount() - createdBefore;
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
        state.counters["framebuffers_created_per_frame"] = static_cast<double>(created) / frames;
        cosmetic.clear();
        cosmetic.release();
        input->release();
    }
    pool.clear();
    ResourceManager::getInstance().setReadRoot("");
    bgfx::frame();
    bgfx::shutdown();
}

BENCHMARK(BM_CosmeticMember)
    ->ArgNames({"faces", "w", "h", "pooled", "value"})
    ->ArgsProduct({{1, 4}, {1280}, {720}, {0, 1}, {-1}})
    ->ArgsProduct({{1, 4}, {1920}, {1080}, {0, 1}, {-1}})
    // Each value alone, on one face and on four: where the member's time goes.
    ->ArgsProduct({{1, 4}, {1280}, {720}, {1}, {0, 1, 2, 4, 7}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlmostEmptyPass)
    ->ArgNames({"w", "h"})
    ->Args({640, 360})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CosmeticAllocations)->Arg(1)->Arg(4)->ArgName("faces")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
