// A chain of k copy passes (k = 1, 4, 16) at 1280x720 through the render-graph
// engine, beside the same k passes drawn through the bare rendering layer with
// objects made once. Target: the graph machinery (pool, keys, parameters,
// layering) adds at most 5 % per pass, and steady frames create no frame
// buffer. Both sides end each frame with the same one-pixel read-back, so
// both pay for their finished GPU work.
#include <benchmark/benchmark.h>
#include <bgfx/bgfx.h>

#include <chrono>
#include <memory>
#include <vector>

#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/base/src/resutils.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/Geometry.h"
#include "nuvik/fusion_engine/src/process/LinkedRenderGraph.h"
#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"
#include "support/AllocationCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

// The input, the bare chain's targets and its viewport share this size, so a bare pass copies
// texel to pixel without scaling.
constexpr uint16_t kWidth = 1280;
constexpr uint16_t kHeight = 720;
constexpr bgfx::ViewId kView = 0;

// The static lambda runs on the first call and its result is kept: later benchmark runs neither
// start the layer again nor retry a failed start.
bool startLayer() {
    static const bool started = [] {
        // Set before any shader is loaded, since both sides name theirs only as vs_simple and
        // fs_simple.
        ResourceManager::getInstance().setReadRoot(LUMORA_RESOURCE_DIR);
        bgfx::Init init;
        init.type = bgfx::RendererType::OpenGL;
        init.resolution.width = kWidth;
        init.resolution.height = kHeight;
        // A successful init is not enough: with another renderer type the benchmark is skipped, so
        // its numbers stand for OpenGL.
        return bgfx::init(init) && bgfx::getRendererType() == bgfx::RendererType::OpenGL;
    }();
    return started;
}

// Waits for every pass so far by reading one pixel of the result back.
class Finisher {
public:
    Finisher() : probe_(bgfx::createTexture2D(1, 1, false, 1, bgfx::TextureFormat::BGRA8,
                                              BGFX_TEXTURE_BLIT_DST | BGFX_TEXTURE_READ_BACK)) {}
    ~Finisher() { bgfx::destroy(probe_); }
    // The blit and the read are only queued; frame() carries them out. The pixel goes to a member
    // because the memory must still exist when the read is executed.
    void finish(bgfx::TextureHandle result) {
        bgfx::blit(3, probe_, 0, 0, result, 0, 0, 1, 1);
        bgfx::readTexture(probe_, pixel_, 0);
        bgfx::frame();
    }

private:
    bgfx::TextureHandle probe_;
    uint8_t pixel_[4] = {};
};

// The same copy passes with every object made once: two targets in turn.
class BareChain {
public:
    // makeRef hands over the quad arrays without copying them, so they must outlive the buffers'
    // creation; sizeof gives their full byte size because they are arrays, not pointers.
    BareChain()
        : program_(loadProgram("vs_simple", "fs_simple")),
          sampler_(bgfx::createUniform("s_texColor", bgfx::UniformType::Sampler)),
          vertices_(bgfx::createVertexBuffer(bgfx::makeRef(fusion::quadVertices, sizeof(fusion::quadVertices)),
                                             fusion::makePosTexcoordLayout())),
          indices_(bgfx::createIndexBuffer(bgfx::makeRef(fusion::quadIndices, sizeof(fusion::quadIndices)))) {
        for (bgfx::FrameBufferHandle& target : targets_) {
            target = bgfx::createFrameBuffer(kWidth, kHeight, bgfx::TextureFormat::BGRA8, 10);
        }
    }
    ~BareChain() {
        for (bgfx::FrameBufferHandle target : targets_) {
            bgfx::destroy(target);
        }
        bgfx::destroy(program_);
        bgfx::destroy(sampler_);
        bgfx::destroy(vertices_);
        bgfx::destroy(indices_);
    }
    // Each pass samples the result of the one before. The returned texture belongs to one of the
    // two targets and is overwritten by the next run; with 0 passes it would be the input itself.
    bgfx::TextureHandle run(bgfx::TextureHandle input, int passes) {
        bgfx::TextureHandle source = input;
        for (int i = 0; i < passes; ++i) {
            // Alternating keeps a pass from sampling the texture it draws into. With 4 passes the
            // targets are 0, 1, 0, 1 and the result lies in target 1; with 1 pass it lies in
            // target 0.
            const bgfx::FrameBufferHandle target = targets_[i % 2];
            bgfx::touch(kView);
            bgfx::setTexture(0, sampler_, source);
            bgfx::setViewRect(kView, 0, 0, kWidth, kHeight);
            bgfx::setViewFrameBuffer(kView, target);
            bgfx::setVertexBuffer(0, vertices_);
            bgfx::setIndexBuffer(indices_);
            bgfx::setState(fusion::SimpleRenderer::kDefaultState, 0);
            // BGFX_DISCARD_ALL drops the bindings and the state after the draw, which is why they
            // are set again in each pass.
            bgfx::submit(kView, program_, 0, BGFX_DISCARD_ALL);
            // All passes use the same view, and a view has one frame buffer per frame. Without a
            // frame() here the next pass would replace this pass's target.
            bgfx::frame(false);
            source = bgfx::getTexture(target);
        }
        return source;
    }

private:
    bgfx::ProgramHandle program_;
    bgfx::UniformHandle sampler_;
    bgfx::VertexBufferHandle vertices_;
    bgfx::IndexBufferHandle indices_;
    bgfx::FrameBufferHandle targets_[2];
};

void BM_CopyChain(benchmark::State& state) {
    if (!startLayer()) {
        state.SkipWithError("no OpenGL renderer");
        return;
    }
    const int passes = static_cast<int>(state.range(0));
    fusion::FrameBufferPool& pool = fusion::FrameBufferPool::getInstance();
    fusion::FrameBuffer* input = pool.acquire(kWidth, kHeight, bgfx::TextureFormat::BGRA8);
    // The input does not come from a pass: this function uploads it, and destroys and deletes it
    // after the loop.
    input->setExternal(true);
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // A row is 5120 bytes, a multiple of 256, so i * 7 alone would make all rows equal. The
        // shifted term moves them apart: row 1 starts with 2, row 0 with 0.
        pixels[i] = static_cast<uint8_t>(i * 7 + (i >> 11));
    }
    input->upload(pixels.data(), static_cast<uint32_t>(pixels.size()), kWidth, kHeight);
    bgfx::frame();

    // The vector owns the renderers and the graph gets plain pointers. Growth of the vector moves
    // the unique_ptrs, not the renderers, so those pointers stay valid.
    std::vector<std::unique_ptr<fusion::SimpleRenderer>> renderers;
    auto graph = std::make_unique<fusion::LinkedRenderGraph>(nullptr, "copies");
    for (int i = 0; i < passes; ++i) {
        renderers.push_back(
            std::make_unique<fusion::SimpleRenderer>(nullptr, "copy" + std::to_string(i), "vs_simple", "fs_simple", kView));
        graph->append(renderers.back().get());
    }
    graph->updateGraph();
    graph->init();
    BareChain bare;
    Finisher finisher;

    // The first frame fills the pool; steady frames are measured.
    graph->setInput(input);
    graph->render();
    finisher.finish(graph->getOutput()->getTexture(0));
    // The bare chain gets its warm-up frame too, so neither side pays for first use inside the
    // loop.
    finisher.finish(bare.run(input->getTexture(0), passes));

    double graphSeconds = 0, bareSeconds = 0;
    uint64_t created = 0, allocations = 0;
    for (auto _ : state) {
        // Both counters are read outside the timed span, and their differences are taken before
        // the bare chain runs, so they cover the graph and its read-back alone.
        const uint64_t createdBefore = pool.createdCount();
        const uint64_t allocationsBefore = lumora_bench::allocationCount();
        const auto t0 = Clock::now();
        graph->setInput(input);
        graph->render();
        finisher.finish(graph->getOutput()->getTexture(0));
        const auto t1 = Clock::now();
        created += pool.createdCount() - createdBefore;
        allocations += lumora_bench::allocationCount() - allocationsBefore;
        finisher.finish(bare.run(input->getTexture(0), passes));
        const auto t2 = Clock::now();
        const double graphRun = std::chrono::duration<double>(t1 - t0).count();
        graphSeconds += graphRun;
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        // Only the graph's time becomes the iteration time; the bare chain shares the iteration
        // but shows up in the counters alone.
        state.SetIterationTime(graphRun);
    }

    const double frames = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bareSeconds / frames * 1e3;
    // Both sums cover equally many passes and read-backs, so the ratio of whole chains serves as
    // the figure per pass: 2.1 ms against 2.0 ms gives 5.
    state.counters["added_per_pass_pct"] = (graphSeconds / bareSeconds - 1.0) * 100.0;
    state.counters["created_per_frame"] = static_cast<double>(created) / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;

    // The graph goes before the renderers it points to. The closing frame() lets the layer process
    // the destructions queued so far.
    graph.reset();
    renderers.clear();
    input->destroy();
    delete input;
    pool.clear();
    bgfx::frame();
}

BENCHMARK(BM_CopyChain)->Arg(1)->Arg(4)->Arg(16)->ArgName("passes")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
