// PerformanceMonitor: counts rendered frames, keeps a frames-per-second
// counter and switches the process-wide time statistics. Every reportInterval
// frames it would hand a performance report to its report callback, which
// nothing installs, so normally it only counts. One call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "libs/time/src/FPS.h"
#include "libs/time/src/TimeStatistics.h"

namespace nuvik {

struct NuvikUserData;

class PerformanceMonitor {
public:
    // (tag, chain flags, width, height, frames in the last second, time statistics)
    using ReportCallback =
        std::function<void(const char*, uint32_t, uint32_t, uint32_t, uint32_t, const TimeStatistics::Entries&)>;

    PerformanceMonitor();

    void setSize(uint32_t width, uint32_t height) {
        width_ = width;
        height_ = height;
    }
    void setStatisticsEnabled(uint8_t enabled);
    void setConfig(NuvikUserData* config) { config_ = config; }
    void setReportInterval(uint32_t frames) { reportInterval_ = frames; }
    void setReportCallback(ReportCallback report) { report_ = std::move(report); }

    // Once per rendered frame.
    void tick();
    uint32_t lastSecondFps();
    uint32_t averageFps();
    void start();
    void stop();
    // Writes the report lines of a statistics copy to the framework logger.
    void dumpProfile(const TimeStatistics::Entries& statistics);

    uint32_t frameCount() const { return frameCount_; }

private:
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t frameCount_ = 0;
    uint32_t reportInterval_ = 1000;
    ReportCallback report_;
    std::shared_ptr<FPS> fps_;
    NuvikUserData* config_ = nullptr;
};

}  // namespace nuvik
