// What a log call costs on the host's thread: a framework line with no
// debugger attached (the common case: the tracer check reads
// /proc/self/status on every call), and an SDK line delivered to a callback.
#include <benchmark/benchmark.h>

#include "lumora/sdk/src/EngineLogger.h"
#include "nuvik/base/src/log/Logger.h"

namespace {

#define NUVIK_LOG_SOURCE "bench/logging"

void BM_FrameworkLineWithoutDebugger(benchmark::State& state) {
    for (auto _ : state) {
        NUVIK_LOG(LOG_LEVEL_DEBUG, __LINE__, "BM_FrameworkLineWithoutDebugger", "frame %d", 42);
    }
}
BENCHMARK(BM_FrameworkLineWithoutDebugger);

void discard(const char* line) { benchmark::DoNotOptimize(line); }

void BM_SdkLineToCallback(benchmark::State& state) {
    EngineLogger& logger = EngineLogger::instance();
    logger.setLogCallback(discard);
    for (auto _ : state) {
        logger.log("[DEBUG]", 4, "[%u]%s:%d(%s): tracked face count: %d\n", 1u, "bench/logging", 1, "bench", 2);
    }
    logger.setLogCallback(nullptr);
}
BENCHMARK(BM_SdkLineToCallback);

}  // namespace

BENCHMARK_MAIN();
