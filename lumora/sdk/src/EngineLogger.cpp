/*
 * Builds each log line in a stack buffer and hands it either to the host's callback or to the
 * console. log takes the line mutex and marks the thread as writing, then writeLine adds the time
 * from the cached clock and the message. The level is not compared with the threshold here:
 * callers do that before calling log.
 */
#include "lumora/sdk/src/EngineLogger.h"

#include <atomic>
#include <cstdarg>
#include <mutex>

#include "lumora/sdk/src/EngineLogClock.h"

namespace {

constexpr size_t kLineSize = 4096;  // terminator included

// A function-local static is built on first use, so lines logged during static initialisation find
// a ready mutex.
std::mutex& lineMutex() {
    static std::mutex mutex;
    return mutex;
}

// Set while this thread writes a line, so that a line from inside the
// callback is dropped instead of waiting for the mutex it already holds.
thread_local bool writingLine = false;

// ANSI colour of a level on a terminal; null for a level the console drops.
const char* levelColour(uint32_t level) {
    switch (level) {
    case 1:
        return "\x1b[31m";  // red
    case 2:
        return "\x1b[33m";  // yellow
    case 3:
        return "\x1b[32m";  // green
    case 4:
        return "\x1b[90m";  // grey
    default:
        return nullptr;
    }
}

const char kColourReset[] = "\x1b[0m";

}  // namespace

// The level and callback are atomic because they are read and set without the line mutex. Once the
// logger is built, the clock, console and terminal setting are touched only under that mutex.
struct EngineLogger::State {
    std::atomic<uint32_t> level{4};
    std::atomic<Callback> callback{nullptr};
    EngineLogClock clock;
    FILE* console = nullptr;  // null: standard output
    int terminal = -1;        // -1: ask isatty
};

EngineLogger::EngineLogger() : state_(std::make_unique<State>()) {}

EngineLogger::~EngineLogger() = default;

EngineLogger& EngineLogger::instance() {
    static EngineLogger logger;
    return logger;
}

uint32_t EngineLogger::level() const {
    return state_->level.load();
}

void EngineLogger::setLevel(uint32_t level) {
    state_->level.store(level);
}

void EngineLogger::setLogCallback(Callback callback) {
    state_->callback.store(callback);
}

void EngineLogger::log(const char* tag, uint32_t level, const char* format, ...) {
    if (writingLine) {
        return;
    }
    writingLine = true;
    {
        std::lock_guard<std::mutex> lock(lineMutex());
        va_list args;
        va_start(args, format);
        writeLine(tag, level, format, args);
        va_end(args);
    }
    writingLine = false;
}

void EngineLogger::writeLine(const char* tag, uint32_t level, const char* format, va_list args) {
    char line[kLineSize];
    const int32_t milliseconds = state_->clock.update();
    // The tag "[INFO]" and a 19-character time give a prefix of 33 characters, which leaves 4063
    // bytes for the message and its terminator.
    int used = std::snprintf(line, sizeof line, "%s[%s.%05d]", tag, state_->clock.timeText(), milliseconds);
    if (used < 0) {
        used = 0;
        line[0] = '\0';
    }
    // snprintf returns the length it wanted, which can exceed the buffer after a very long tag;
    // without this test the remaining size would wrap round. A message that is too long is cut but
    // still terminated.
    if (static_cast<size_t>(used) < sizeof line - 1) {
        std::vsnprintf(line + used, sizeof line - static_cast<size_t>(used), format, args);
    }

    // Loaded once, so a callback cleared by another thread after the test cannot turn into a null
    // call. The text lives on this stack frame, so the host must copy it to keep it.
    if (Callback callback = state_->callback.load()) {
        callback(line);
        return;
    }
    const char* colour = levelColour(level);
    if (colour == nullptr) {
        return;
    }
    FILE* console = state_->console != nullptr ? state_->console : stdout;
    // A setting of 0 or 1 overrides the check; at -1 isatty is asked for every line, so a
    // redirected output loses its colours from then on.
    const bool terminal = state_->terminal >= 0 ? state_->terminal != 0 : isatty(fileno(console)) != 0;
    if (terminal) {
        std::fputs(colour, console);
    }
    std::fputs(line, console);
    if (terminal) {
        std::fputs(kColourReset, console);
    }
    std::fflush(console);
}

void EngineLogger::setConsoleForTest(FILE* console, int terminal) {
    std::lock_guard<std::mutex> lock(lineMutex());
    state_->console = console;
    state_->terminal = terminal;
}
