#include "libs/time/src/TimeClock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace timeutil {

namespace {

std::atomic<int64_t (*)()> testClock{nullptr};

}  // namespace

int64_t nowMs() {
    if (auto source = testClock.load()) {
        return source();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t wallClockMs() {
    if (auto source = testClock.load()) {
        return source();
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    local.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&local)) * 1000 + now.tv_nsec / 1000000;
}

void setClockForTest(int64_t (*source)()) {
    testClock.store(source);
}

}  // namespace timeutil
