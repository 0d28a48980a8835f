// TimeTrace: times one named block in milliseconds on the system clock, either
// one result per start/stop or one average per n startCount/endCount runs.
// With record set, every result goes to the process-wide TimeStatistics.
// One call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <string>

namespace timeutil {

class TimeTrace {
public:
    TimeTrace(const char* name, bool record);

    void start();
    // resultMs = the time since start.
    void stop();
    void startCount();
    // Counts one run; every n runs resultMs becomes their average (truncated)
    // and the count starts again. n = 0 is logged and changes nothing.
    void endCount(int64_t n);
    int64_t getTime() const { return resultMs_; }

private:
    void report();

    std::string name_;
    int64_t startMs_ = 0;
    int64_t accumulatedMs_ = 0;
    int64_t resultMs_ = 0;
    int64_t count_ = 0;
    bool record_;
};

}  // namespace timeutil
