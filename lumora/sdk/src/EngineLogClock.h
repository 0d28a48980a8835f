// EngineLogClock: the SDK logger's cache of the formatted local wall-clock
// time. Lines come many per second, so the text is rewritten whole only when
// the minute changes and only its two second digits within a minute.
#pragma once

#include <cstdint>

class EngineLogClock {
public:
    // Filled with the current time.
    EngineLogClock();

    // Brings the text to the current time; returns the milliseconds (0-999)
    // of the current second.
    int32_t update();
    // Brings the text to a time in seconds since 1970.
    void set(int64_t seconds);
    // "%d-%02d-%02d %02d:%02d:%02d": year, month 1-12, day, hour, minute, second.
    const char* timeText() const { return timeText_; }

private:
    int32_t year_ = 0;
    int32_t month_ = 0;
    int32_t day_ = 0;
    int32_t hour_ = 0;
    int32_t minute_ = 0;
    int32_t second_ = 0;
    char timeText_[20] = {};
    int64_t cachedSecond_ = -1;  // the time of timeText_, seconds since 1970
    int64_t cachedMinute_ = -1;  // cachedSecond_ / 60
};
