// A settable clock for timing tests: installed for the life of the object.
#pragma once

#include <cstdint>

#include "libs/time/src/TimeClock.h"

class FakeClock {
public:
    explicit FakeClock(int64_t startMs) {
        now() = startMs;
        timeutil::setClockForTest(&read);
    }
    ~FakeClock() { timeutil::setClockForTest(nullptr); }
    void advance(int64_t ms) { now() += ms; }

private:
    static int64_t& now() {
        static int64_t value = 0;
        return value;
    }
    static int64_t read() { return now(); }
};
