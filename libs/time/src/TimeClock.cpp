#include "libs/time/src/TimeClock.h"

#include <atomic>
#include <chrono>
#include <climits>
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
    // The local calendar round trip (which reads the time zone, and may
    // allocate) is redone once a minute; within a minute only the offset is added.
    thread_local int64_t cachedMinute = INT64_MIN;
    thread_local int64_t offsetSeconds = 0;
    const int64_t minute = now.tv_sec / 60;
    if (minute != cachedMinute) {
        tm local{};
        localtime_r(&now.tv_sec, &local);
        local.tm_isdst = -1;
        offsetSeconds = static_cast<int64_t>(mktime(&local)) - now.tv_sec;
        cachedMinute = minute;
    }
    return (static_cast<int64_t>(now.tv_sec) + offsetSeconds) * 1000 + now.tv_nsec / 1000000;
}

void setClockForTest(int64_t (*source)()) {
    testClock.store(source);
}

}  // namespace timeutil
