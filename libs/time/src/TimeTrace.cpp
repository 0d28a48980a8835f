/*
 * Turns pairs of clock readings into durations and sends each finished result through report.
 * Single and counted runs share one start time, so starting either kind discards a start still
 * pending.
 */
#include "libs/time/src/TimeTrace.h"

#include "libs/time/src/TimeClock.h"
#include "libs/time/src/TimeStatistics.h"
#include "nuvik/base/src/log/Logger.h"

#define NUVIK_LOG_SOURCE "libs/time/src/TimeTrace"

namespace timeutil {

TimeTrace::TimeTrace(const char* name, bool record) : name_(name), record_(record) {}

void TimeTrace::start() {
    startMs_ = nowMs();
}

void TimeTrace::stop() {
    resultMs_ = nowMs() - startMs_;
    report();
}

void TimeTrace::startCount() {
    start();
}

void TimeTrace::endCount(int64_t n) {
    if (n == 0) {
        NUVIK_LOG(LOG_LEVEL_DEBUG, 36, "timeutil::TimeTrace::endCount", "%s count = %lld error", name_.c_str(),
                  0LL);
        return;
    }
    count_ += 1;
    accumulatedMs_ += nowMs() - startMs_;
    // The test is for equality, so n should stay the same through a batch. With n = 3 and runs of
    // 5, 6 and 6 ms, the sum 17 gives 5.
    if (count_ == n) {
        resultMs_ = accumulatedMs_ / n;
        report();
        count_ = 0;
        accumulatedMs_ = 0;
    }
}

void TimeTrace::report() {
    if (record_) {
        recordTime(name_, static_cast<int32_t>(resultMs_), std::string());
    }
}

}  // namespace timeutil
