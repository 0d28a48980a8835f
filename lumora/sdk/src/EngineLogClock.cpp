#include "lumora/sdk/src/EngineLogClock.h"

#include <algorithm>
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
    // Each field is held to its printed width, so the text always has the same
    // layout and the second digits stay where the in-minute rewrite puts them.
    year_ = std::clamp(local.tm_year + 1900, 0, 9999);
    month_ = std::clamp(local.tm_mon + 1, 1, 12);
    day_ = std::clamp(local.tm_mday, 1, 31);
    hour_ = std::clamp(local.tm_hour, 0, 23);
    minute_ = std::clamp(local.tm_min, 0, 59);
    second_ = std::clamp(local.tm_sec, 0, 60);
    std::snprintf(timeText_, sizeof timeText_, "%d-%02d-%02d %02d:%02d:%02d", year_, month_, day_, hour_, minute_,
                  second_);
}
