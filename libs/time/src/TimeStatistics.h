// TimeStatistics: the process-wide registry of recorded block times: per name
// a count, a total and a maximum in milliseconds, for the performance monitor.
// It starts enabled but not recording, so nothing is kept until
// timeutil::startStatistics. One call at a time (see EntryGuard.h); no lock.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class TimeStatistics {
public:
    struct Entry {
        int64_t count = 0;
        int64_t total = 0;
        int64_t max = 0;
        std::string tag;
    };
    using Entries = std::map<std::string, Entry>;

    // Made on first use, kept until the library is unloaded.
    static TimeStatistics& instance();

    // Kept only while enabled and recording; a new name takes the tag, or
    // "Time" when it is empty; later records keep the first tag.
    void record(const std::string& name, int32_t value, const std::string& tag);
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // total / count of a name, and its count; -1 for an unknown name.
    int64_t average(const std::string& name) const;
    int64_t count(const std::string& name) const;

    // Empties the entries, forgets the session and stops recording.
    void reset();
    void clear() { entries_.clear(); }
    void startSession(double nowMs);
    // Ends the session and records its length under "session".
    void endSession(double nowMs);
    const Entries& entries() const { return entries_; }
    bool recording() const { return recording_; }
    double sessionStartMs() const { return sessionStartMs_; }
    double sessionEndMs() const { return sessionEndMs_; }

private:
    TimeStatistics() = default;

    Entries entries_;
    double sessionStartMs_ = 0.0;
    double sessionEndMs_ = 0.0;
    bool recording_ = false;
    bool enabled_ = true;
};

namespace timeutil {

void recordTime(const std::string& name, int32_t ms, const std::string& tag);
// Resets the registry, then records from now on.
void startStatistics();
void resetStatistics();
// Empties the entries only; the session goes on.
void clearStatistics();
void getStatistics(TimeStatistics::Entries& out);
void recordSession();

}  // namespace timeutil
