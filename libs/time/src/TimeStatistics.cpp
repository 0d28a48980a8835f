/*
 * Gathers timing samples by name, keeping a count, total and maximum for each, in one process-wide
 * instance that the timeutil functions forward to. Samples count only while the object is both
 * enabled and recording. Starting a session clears the old entries and turns recording on; ending
 * it adds the session's own length as one more sample.
 */
#include "libs/time/src/TimeStatistics.h"

#include "libs/time/src/TimeClock.h"

TimeStatistics& TimeStatistics::instance() {
    static TimeStatistics statistics;
    return statistics;
}

void TimeStatistics::record(const std::string& name, int32_t value, const std::string& tag) {
    if (!enabled_ || !recording_) {
        return;
    }
    auto found = entries_.find(name);
    if (found == entries_.end()) {
        // The first sample fixes the tag; tags passed later for the same name are ignored.
        entries_.emplace(name, Entry{1, value, value, tag.empty() ? "Time" : tag});
        return;
    }
    Entry& entry = found->second;
    entry.count += 1;
    entry.total += value;
    if (value > entry.max) {
        entry.max = value;
    }
}

// Gives -1 for an unknown name. The division drops the fraction, so samples 10 and 15 average 12;
// record creates entries with count 1, so it never divides by zero.
int64_t TimeStatistics::average(const std::string& name) const {
    auto found = entries_.find(name);
    return found == entries_.end() ? -1 : found->second.total / found->second.count;
}

int64_t TimeStatistics::count(const std::string& name) const {
    auto found = entries_.find(name);
    return found == entries_.end() ? -1 : found->second.count;
}

void TimeStatistics::reset() {
    entries_.clear();
    sessionStartMs_ = -1.0;
    sessionEndMs_ = -1.0;
    recording_ = false;
}

void TimeStatistics::startSession(double nowMs) {
    reset();
    recording_ = true;
    sessionStartMs_ = nowMs;
}

void TimeStatistics::endSession(double nowMs) {
    sessionEndMs_ = nowMs;
    // Goes through record, so the length is dropped unless recording is on. Recording stays on
    // afterwards, until a reset.
    record("session", static_cast<int32_t>(static_cast<int64_t>(nowMs - sessionStartMs_)), std::string());
}

namespace timeutil {

void recordTime(const std::string& name, int32_t ms, const std::string& tag) {
    TimeStatistics::instance().record(name, ms, tag);
}

void startStatistics() {
    TimeStatistics::instance().startSession(static_cast<double>(nowMs()));
}

void resetStatistics() {
    TimeStatistics::instance().reset();
}

void clearStatistics() {
    TimeStatistics::instance().clear();
}

void getStatistics(TimeStatistics::Entries& out) {
    out = TimeStatistics::instance().entries();
}

void recordSession() {
    TimeStatistics::instance().endSession(static_cast<double>(nowMs()));
}

}  // namespace timeutil
