/*
 * Runs two engines one after the other in one process and checks that each passes a frame through
 * unchanged when given no effects. A sink on the default logger counts the shutdown messages, so
 * each destroy must add exactly one before the next round creates its engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumora_engine.h"
#include "nuvik/base/src/log/Logger.h"
#include "tests/support/EngineFixture.h"

namespace {

// Destroying the engine shuts the rendering layer down; the next engine in the
// same process starts it afresh and works.
TEST(EngineLifecycleTest, ShutdownThenANewEngine) {
    std::vector<std::string> shutdowns;
    Logger::getDefault().setSink([&](int32_t, const char*, int32_t, const char* function, uint64_t,
                                     const char* message) {
        if (std::string(function) == "nuvik::Nuvik::shutdown") shutdowns.push_back(message);
    });
    const ImageInfo info{64, 64, 48, 48, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
    std::vector<uint8_t> in(64 * 48 * 4, 0x5A), out(in.size());
    for (int round = 0; round < 2; ++round) {
        void* handle = nullptr;
        ASSERT_EQ(lumora_engine_create_handle(&handle, &info, lumora_test::resourceDir().c_str()), LUMORA_OK) << "round " << round;
        // Clearing the output keeps the first round's pixels from passing for the second's.
        std::fill(out.begin(), out.end(), 0);
        EXPECT_EQ(lumora_engine_run(handle, out.data(), in.data(), &info, nullptr, 0), LUMORA_OK);
        EXPECT_EQ(out, in);
        lumora_engine_destroy_handle(handle);
        EXPECT_EQ(shutdowns.size(), size_t(round + 1));
    }
    // The sink holds a reference to the local vector, so it must be removed before the vector
    // goes.
    Logger::getDefault().setSink(nullptr);
    EXPECT_EQ(shutdowns.front(), "shutdown");
}

}  // namespace
