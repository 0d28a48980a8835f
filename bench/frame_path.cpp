// The engine's frame path with no effect linked, beside the bare conversions
// that the path is made of: the engine may add at most half as much again, and
// steady frames allocate nothing of the engine's own. What every entry pays for
// any-thread calls (the busy flag, making the GL context current and releasing
// it) is shown apart: entry_ms, and entry_share of the run; the driver's two
// allocations in that pair are the two that allocs_per_frame counts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include <libyuv.h>

#include "lumora/sdk/src/EntryGuard.h"
#include "lumora/sdk/src/GpuContextScope.h"
#include "lumora_engine.h"
#include "support/AllocationCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

// The conversions a frame of this format costs without the engine: into the
// B,G,R,A working image and back out.
void bareFrame(uint32_t format, const uint8_t* in, uint8_t* work, uint8_t* out, int w, int h) {
    const size_t ySize = size_t(w) * h;
    switch (format) {
    case LUMORA_FORMAT_NV12:
        libyuv::NV12ToARGB(in, w, in + ySize, w, work, w * 4, w, h);
        libyuv::ARGBToNV12(work, w * 4, out, w, out + ySize, w, w, h);
        break;
    case LUMORA_FORMAT_BGR:
        libyuv::RGB24ToARGB(in, w * 3, work, w * 4, w, h);
        libyuv::ARGBToRGB24(work, w * 4, out, w * 3, w, h);
        break;
    default:
        std::memcpy(work, in, ySize * 4);
        std::memcpy(out, work, ySize * 4);
        break;
    }
}

void BM_FramePath(benchmark::State& state) {
    const auto format = static_cast<uint32_t>(state.range(0));
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    const ImageInfo info{uint32_t(w), uint32_t(w), uint32_t(h), uint32_t(h), format, format};
    const size_t bytes = lumora_frame_byte_count(format, w, h);
    std::vector<uint8_t> in(bytes), out(bytes), work(size_t(w) * h * 4), copy(bytes);
    for (size_t i = 0; i < bytes; ++i) in[i] = static_cast<uint8_t>(i * 7 + (i >> 11));

    void* engine = nullptr;
    if (lumora_engine_create_handle(&engine, &info, LUMORA_RESOURCE_DIR) != LUMORA_OK) {
        state.SkipWithError("engine creation failed");
        return;
    }
    // The first frame of a size fills the pools; steady frames are measured.
    lumora_engine_run(engine, out.data(), in.data(), &info, nullptr, 0);

    double engineSeconds = 0, bareSeconds = 0, copySeconds = 0, entrySeconds = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = lumora_bench::allocationCount();
        const auto t0 = Clock::now();
        lumora_engine_run(engine, out.data(), in.data(), &info, nullptr, 0);
        const auto t1 = Clock::now();
        allocations += lumora_bench::allocationCount() - before;
        bareFrame(format, in.data(), work.data(), copy.data(), w, h);
        const auto t2 = Clock::now();
        std::memcpy(copy.data(), in.data(), bytes);
        const auto t3 = Clock::now();
        {
            const lumora::EntryGuard entry;
            const lumora::GpuContextScope gpu;
        }
        const auto t4 = Clock::now();
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(copy.data());
        const double run = std::chrono::duration<double>(t1 - t0).count();
        engineSeconds += run;
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        copySeconds += std::chrono::duration<double>(t3 - t2).count();
        entrySeconds += std::chrono::duration<double>(t4 - t3).count();
        state.SetIterationTime(run);
    }
    lumora_engine_destroy_handle(engine);

    const double frames = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bareSeconds / frames * 1e3;
    state.counters["memcpy_ms"] = copySeconds / frames * 1e3;
    state.counters["run_over_bare"] = engineSeconds / bareSeconds;
    state.counters["entry_ms"] = entrySeconds / frames * 1e3;
    state.counters["entry_share"] = entrySeconds / engineSeconds;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

void frameSizes(benchmark::internal::Benchmark* b) {
    for (int64_t format : {LUMORA_FORMAT_NV12, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGR}) {
        b->Args({format, 1280, 720});
        b->Args({format, 1920, 1080});
    }
    b->ArgNames({"format", "w", "h"});
}

BENCHMARK(BM_FramePath)->Apply(frameSizes)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
