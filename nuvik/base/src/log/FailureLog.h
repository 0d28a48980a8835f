// FailureLog: failures a host should know about (a shader, colour table, mask
// or document that did not load, a frame buffer that could not be created),
// handed to one sink that the C interface layer installs, so that the line
// reaches the host's log; without a sink they go nowhere beyond the
// framework's own lines. Each failure is passed on once per what and name
// (a resource name, a size), never per frame: a pass that retries a broken
// resource every frame does not flood the host. One call at a time (see EntryGuard.h).
#pragma once

#include <string>
#include <unordered_set>

class FailureLog {
public:
    // Receives one message, for example
    //     cannot load texture "FilterResource/lut/warm.png": missing
    using Sink = void (*)(const char* message);

    // Distinct failures remembered; beyond them the memory starts afresh, so
    // that a host naming endless missing tables cannot grow it without bound.
    static constexpr size_t kMaxRemembered = 4096;

    static FailureLog& instance();

    void setSink(Sink sink) { sink_ = sink; }
    // what: what failed, as a phrase ("cannot load texture"); name: which one;
    // why: the reason ("missing", "not a regular file", "not an image", ...).
    // The message is '<what> "<name>": <why>'; the same what and name again
    // are dropped until forget().
    void report(const char* what, const std::string& name, const char* why);
    // A new engine reports every failure afresh.
    void forget() { reported_.clear(); }

private:
    FailureLog() = default;

    Sink sink_ = nullptr;
    std::unordered_set<std::string> reported_;
};
