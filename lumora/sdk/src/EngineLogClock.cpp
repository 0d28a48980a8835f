#include "lumora/sdk/src/EngineLogClock.h"

#include <cstdio>
#include <ctime>

namespace {

// Offset of the two second digits in the time text.
constexpr size_t kSecondDigits = 17;

}  // namespace

EngineLogClock::EngineLogClock() {
    update();
}

int32_t EngineLogClock::update() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    set(static_cast<int64_t>(now.tv_sec));
    return static_cast<int32_t>(now.tv_nsec / 1000000);
}

void EngineLogClock::set(int64_t seconds) {
    if (seconds == cachedSecond_) {
        return;
    }
    cachedSecond_ = seconds;
    second_ = static_cast<int32_t>((seconds % 60 + 60) % 60);
    if (seconds / 60 == cachedMinute_) {
        timeText_[kSecondDigits] = static_cast<char>('0' + second_ / 10);
        timeText_[kSecondDigits + 1] = static_cast<char>('0' + second_ % 10);
        return;
    }
    cachedMinute_ = seconds / 60;
    const time_t time = static_cast<time_t>(seconds);
    tm local{};
    localtime_r(&time, &local);
    year_ = local.tm_year + 1900;
    month_ = local.tm_mon + 1;
    day_ = local.tm_mday;
    hour_ = local.tm_hour;
    minute_ = local.tm_min;
    second_ = local.tm_sec;
    std::snprintf(timeText_, sizeof timeText_, "%d-%02d-%02d %02d:%02d:%02d", year_, month_, day_, hour_, minute_,
                  second_);
}
