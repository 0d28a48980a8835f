/*
 * Counts frames in tick and, when the count reaches the report interval, passes the collected time
 * statistics to the report callback. The frame rates come from the FPS counter that tick feeds,
 * the block times from the process-wide statistics that start, stop and the enabling switch
 * control.
 */
#include "nuvik/src/export/PerformanceMonitor.h"

#include "nuvik/base/src/log/Logger.h"
#include "nuvik/src/NuvikUserData.h"

#define NUVIK_LOG_SOURCE "nuvik/src/export/PerformanceMonitor"

namespace nuvik {

PerformanceMonitor::PerformanceMonitor() : fps_(std::make_shared<FPS>()) {}

void PerformanceMonitor::setStatisticsEnabled(uint8_t enabled) { TimeStatistics::instance().setEnabled(enabled != 0); }

void PerformanceMonitor::tick() {
    fps_->tick("render");
    // With an interval of 1000, ticks 1 to 999 leave here; tick 1000 goes on and restarts the
    // count.
    if (++frameCount_ != reportInterval_) {
        return;
    }
    if (report_) {
        TimeStatistics::Entries statistics;
        timeutil::getStatistics(statistics);
        report_("nuvik", config_ ? config_->chainFlags : 0, width_, height_, lastSecondFps(), statistics);
        // Cleared after the callback, so the next report starts afresh; without a callback the
        // statistics are left alone.
        timeutil::clearStatistics();
    }
    frameCount_ = 0;
}

uint32_t PerformanceMonitor::lastSecondFps() { return static_cast<uint32_t>(fps_->takeLastSecondFrames()); }

uint32_t PerformanceMonitor::averageFps() { return static_cast<uint32_t>(fps_->averageFps()); }

void PerformanceMonitor::start() { timeutil::startStatistics(); }

void PerformanceMonitor::stop() {
    // The session is recorded before the reset, while its statistics are still there.
    timeutil::recordSession();
    NUVIK_LOG(LOG_LEVEL_INFO, 45, "nuvik::PerformanceMonitor::stop", "stop");
    timeutil::resetStatistics();
}

void PerformanceMonitor::dumpProfile(const TimeStatistics::Entries& statistics) {
    NUVIK_LOG(LOG_LEVEL_INFO, 15, "nuvik::PerformanceMonitor::dumpProfile",
              "PROFILE_REPORT tag NUVIK_INFO AVG_FPS %f resolution %dx%d", static_cast<double>(fps_->averageFps()),
              static_cast<int>(width_), static_cast<int>(height_));
    for (const auto& [name, entry] : statistics) {
        // A total of 50 over 4 calls gives 12.5; an entry without calls gives 0 instead of a
        // division by zero.
        const double average = entry.count ? static_cast<double>(entry.total) / entry.count : 0.0;
        NUVIK_LOG(LOG_LEVEL_INFO, 19, "nuvik::PerformanceMonitor::dumpProfile",
                  "PROFILE_REPORT tag %s call_times %d avgTime %s %f total%s %lld ", name.c_str(),
                  static_cast<int>(entry.count), entry.tag.c_str(), average, entry.tag.c_str(),
                  static_cast<long long>(entry.total));
    }
}

}  // namespace nuvik
