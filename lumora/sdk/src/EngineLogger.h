// EngineLogger: the C interface layer's logger. A line goes to the host's
// callback when one is installed, otherwise to standard output. Process-wide,
// made on first use; every line is written under one mutex.
#pragma once

#include <cstdint>
#include <mutex>

#include <sys/types.h>
#include <unistd.h>

class EngineLogger {
public:
    using Callback = void (*)(const char* line);

    static EngineLogger& instance();

    // The highest level that callers write (1 error, 3 info, 4 debug); 4 from the start.
    uint32_t level() const { return level_; }
    void setLevel(uint32_t level) { level_ = level; }
    void setLogCallback(Callback callback) { callback_ = callback; }

    // Writes one line: tag, time, then the formatted message.
    void log(const char* tag, uint32_t level, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

private:
    EngineLogger() = default;
    uint32_t level_ = 4;
    Callback callback_ = nullptr;
    std::mutex mutex_;
};

// Callers define LUMORA_LOG_SOURCE (the fixed source path of the file, for
// example "lumora/sdk/src/lumora_engine_c") and pass the line number and the
// function name as literals, so log lines do not depend on the build tree.
#define LUMORA_SDK_LOG(lvl, tag, line, func, fmt, ...)                                        \
    do {                                                                                      \
        EngineLogger& lumoraLogger_ = EngineLogger::instance();                               \
        if (lumoraLogger_.level() >= (lvl)) {                                                 \
            lumoraLogger_.log(tag, lvl, "[%u]%s:%d(%s): " fmt, static_cast<unsigned>(gettid()), \
                              LUMORA_LOG_SOURCE, line, func, ##__VA_ARGS__);                  \
        }                                                                                     \
    } while (0)
#define LUMORA_LOG_ERROR(line, func, fmt, ...) LUMORA_SDK_LOG(1, "[ERROR]", line, func, fmt, ##__VA_ARGS__)
#define LUMORA_LOG_INFO(line, func, fmt, ...) LUMORA_SDK_LOG(3, "[INFO]", line, func, fmt, ##__VA_ARGS__)
#define LUMORA_LOG_DEBUG(line, func, fmt, ...) LUMORA_SDK_LOG(4, "[DEBUG]", line, func, fmt, ##__VA_ARGS__)
