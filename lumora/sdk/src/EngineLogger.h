// EngineLogger: the C interface layer's logger, apart from the framework's.
// A line is "<tag>[<local time>.<ms, 5 digits>]" and the caller's text, at
// most 4095 characters. It goes to the host's callback when one is installed,
// otherwise to standard output, coloured per level while that is a terminal
// (1 red, 2 yellow, 3 green, 4 grey; other levels are not printed there).
// Process-wide, made on first use; every line is written under one mutex, and
// a line logged from inside the callback on the same thread is dropped (the
// host's callback may call back into the engine).
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <sys/types.h>
#include <unistd.h>

class EngineLogger {
public:
    using Callback = void (*)(const char* line);

    static EngineLogger& instance();
    ~EngineLogger();

    // The highest level that callers write (1 error, 3 info, 4 debug); 4 from the start.
    uint32_t level() const;
    void setLevel(uint32_t level);
    // The host's line callback; null sends lines to the console again.
    void setLogCallback(Callback callback);

    // Writes one line: tag, time, then the formatted message.
    void log(const char* tag, uint32_t level, const char* format, ...) __attribute__((format(printf, 4, 5)));

    // Test-only: console lines go to console (null: standard output), which
    // counts as a terminal when terminal is 1, as none when 0, as it is when -1.
    void setConsoleForTest(FILE* console, int terminal);

private:
    struct State;

    EngineLogger();
    void writeLine(const char* tag, uint32_t level, const char* format, va_list args);

    std::unique_ptr<State> state_;
};

// Callers define LUMORA_LOG_SOURCE (the fixed source path of the file, for
// example "lumora/sdk/src/lumora_engine_c") and pass the line number and the
// function name as literals, so log lines do not depend on the build tree
// (which line numbers are fixed and which are __LINE__: Logger.h).
#define LUMORA_SDK_LOG(lvl, tag, line, func, fmt, ...)                                                  \
    do {                                                                                                \
        EngineLogger& lumoraLogger_ = EngineLogger::instance();                                         \
        if (lumoraLogger_.level() >= (lvl)) {                                                           \
            lumoraLogger_.log(tag, lvl, "[%u]%s:%d(%s): " fmt, static_cast<unsigned>(gettid()),         \
                              LUMORA_LOG_SOURCE, line, func, ##__VA_ARGS__);                            \
        }                                                                                               \
    } while (0)
#define LUMORA_LOG_ERROR(line, func, fmt, ...) LUMORA_SDK_LOG(1, "[ERROR]", line, func, fmt, ##__VA_ARGS__)
#define LUMORA_LOG_INFO(line, func, fmt, ...) LUMORA_SDK_LOG(3, "[INFO]", line, func, fmt, ##__VA_ARGS__)
#define LUMORA_LOG_DEBUG(line, func, fmt, ...) LUMORA_SDK_LOG(4, "[DEBUG]", line, func, fmt, ##__VA_ARGS__)
