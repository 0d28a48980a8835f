// A whole frame through the engine with one copy pass linked into the chain,
// beside the sum of its parts measured in the same process: the two pixel
// conversions, one upload, one copy pass and one blit with read-back through
// the rendering layer. Targets: the frame at most 1.15 times the sum of its
// parts, and steady frames allocate no heap memory and create no frame buffer.
// The engine releases the GL context when a call returns, so the parts take it
// for their own work as the engine does for each call.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <bgfx/bgfx.h>

#include "lumora/sdk/src/EngineHandle.h"
#include "lumora/sdk/src/FrameConversion.h"
#include "lumora/sdk/src/GpuContextScope.h"
#include "lumora_engine.h"
#include "nuvik/base/src/image/ImagePool.h"
#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"
#include "nuvik/src/FilterManager.h"
#include "nuvik/src/RootRenderChain.h"
#include "support/AllocationCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

void BM_FrameWithOneCopyPass(benchmark::State& state) {
    const uint32_t w = static_cast<uint32_t>(state.range(0)), h = static_cast<uint32_t>(state.range(1));
    const ImageInfo info{w, w, h, h, LUMORA_FORMAT_NV12, LUMORA_FORMAT_NV12};
    std::vector<uint8_t> in(lumora_frame_byte_count(LUMORA_FORMAT_NV12, w, h)), out(in.size());
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 13 + (i >> 10));

    void* handle = nullptr;
    if (lumora_engine_create_handle(&handle, &info, LUMORA_RESOURCE_DIR) != LUMORA_OK) {
        state.SkipWithError("engine creation failed");
        return;
    }
    nuvik::FilterManager& manager =
        *static_cast<lumora::EngineHandle*>(handle)->holder().engine()->core().filterManager();
    nuvik::RootRenderChain& chain = *manager.chain();
    auto copy = std::make_unique<fusion::SimpleRenderer>(manager.fusionEngine(), "copy", "vs_simple", "fs_simple", 0);
    {
        const lumora::GpuContextScope gpu;
        chain.clear();
        chain.append(copy.get());
        chain.fusion::RenderGraph::updateGraph();
        chain.init();
    }
    // The first frame of a size makes the input frame buffer, the targets and
    // the read-back texture; steady frames are measured.
    lumora_engine_run(handle, out.data(), in.data(), &info, nullptr, 0);

    // The parts, on objects of their own in the same layer.
    auto gpu = std::make_unique<lumora::GpuContextScope>();
    nuimg::ImageRecord* work = nuimg::acquireImage(w, h, nuimg::IMAGE_FORMAT_BGRA, 0);
    nuimg::ImageRecord nv12Layout{};
    nuimg::wrapNv12Buffer(&nv12Layout, nullptr, w, h);
    std::vector<uint8_t> chroma;
    fusion::FrameBufferPool& pool = fusion::FrameBufferPool::getInstance();
    fusion::FrameBuffer* input = pool.acquire(w, h, {bgfx::TextureFormat::BGRA8, 0, 1, 1}, false);
    fusion::FrameBuffer* target = pool.acquire(w, h, bgfx::TextureFormat::BGRA8);
    const bgfx::TextureHandle readBack = bgfx::createTexture2D(uint16_t(w), uint16_t(h), false, 1,
                                                               bgfx::TextureFormat::BGRA8,
                                                               BGFX_TEXTURE_BLIT_DST | BGFX_TEXTURE_READ_BACK);
    fusion::SimpleRenderer pass(manager.fusionEngine(), "partCopy", "vs_simple", "fs_simple", 0);
    pass.init();
    gpu.reset();

    double frameTime = 0, partsTime = 0;
    uint64_t allocations = 0, partsAllocations = 0, created = 0;
    for (auto _ : state) {
        const uint64_t allocationsBefore = lumora_bench::allocationCount();
        const uint64_t createdBefore = pool.createdCount();
        const auto t0 = Clock::now();
        lumora_engine_run(handle, out.data(), in.data(), &info, nullptr, 0);
        const auto t1 = Clock::now();
        allocations += lumora_bench::allocationCount() - allocationsBefore;
        created += pool.createdCount() - createdBefore;

        const uint64_t partsAllocationsBefore = lumora_bench::allocationCount();
        gpu = std::make_unique<lumora::GpuContextScope>();
        lumora::convertToWorkingImage(in.data(), LUMORA_FORMAT_NV12, nv12Layout, *work);
        input->upload(work->plane0, w * h * 4, uint16_t(w), uint16_t(h));
        bgfx::frame();
        pass.setInput(input);
        pass.setOutput(target);
        pass.render();
        bgfx::blit(3, readBack, 0, 0, 0, 0, target->getTexture(0), 0, 0, 0, 0, uint16_t(w), uint16_t(h), 0);
        bgfx::readTexture(readBack, work->plane0, 0);
        bgfx::frame();
        lumora::convertFromWorkingImage(*work, LUMORA_FORMAT_NV12, nv12Layout, w, h, chroma, out.data());
        gpu.reset();
        const auto t2 = Clock::now();
        partsAllocations += lumora_bench::allocationCount() - partsAllocationsBefore;
        frameTime += seconds(t0, t1);
        partsTime += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }

    gpu = std::make_unique<lumora::GpuContextScope>();
    pass.release();
    bgfx::destroy(readBack);
    target->release();
    input->release();
    nuimg::releaseImage(work);
    chain.clear();
    copy->release();
    gpu.reset();
    lumora_engine_destroy_handle(handle);

    const double frames = static_cast<double>(state.iterations());
    state.counters["parts_ms"] = partsTime / frames * 1e3;
    state.counters["frame_over_parts"] = frameTime / partsTime;
    // The GL driver allocates on its own for every frame it executes; the
    // parts, drawn without the engine, show how much of the count is its.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["parts_allocs_per_frame"] = static_cast<double>(partsAllocations) / frames;
    state.counters["framebuffers_created_per_frame"] = static_cast<double>(created) / frames;
}

BENCHMARK(BM_FrameWithOneCopyPass)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->ArgNames({"w", "h"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
