#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "lumora/sdk/src/CpuInfo.h"
#include "lumora_engine.h"
#include "tests/support/EngineFixture.h"

namespace {

// Creation on a processor without AVX2 and the runs after it; processing stays
// off for the process, so this runs in a child process. Returns the first
// check that failed, 0 when all held.
int withoutAvx2() {
    lumora_test::LogCapture log;
    CpuInfo::forceNoAvx2ForTest(true);
    const ImageInfo info{4, 4, 2, 2, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
    void* const sentinel = reinterpret_cast<void*>(0x1234);
    void* handle = sentinel;
    if (lumora_engine_create_handle(&handle, &info, "") != LUMORA_ERROR_PROCESSING_OFF) return 1;
    if (handle != sentinel) return 2;
    if (log.count("AVX2 instructions set check filed, disable beauty!") != 1) return 3;
    if (log.count("lumora/sdk/src/lumora_engine_c:81(lumora_engine_create_handle)") != 1) return 4;
    if (log.count("[ERROR]") != 1) return 5;

    // Processing stays off even once the processor answers again.
    CpuInfo::forceNoAvx2ForTest(false);
    std::vector<uint8_t> in(4 * 2 * 4, 0x5A), out(in.size(), 0);
    if (lumora_engine_run(nullptr, out.data(), in.data(), &info, nullptr, 0) != LUMORA_ERROR_PROCESSING_OFF) return 6;
    if (out != in) return 7;
    if (lumora_engine_create_handle(&handle, &info, "") != LUMORA_ERROR_PROCESSING_OFF) return 8;
    return 0;
}

}  // namespace

TEST(ProcessorCheckDeathTest, WithoutAvx2CreationFailsAndRunsCopyThrough) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(withoutAvx2()), ::testing::ExitedWithCode(0), "");
}
