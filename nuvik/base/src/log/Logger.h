// Logger: the framework's logger, used by all code below the C interface. A
// call carries its level, a fixed source path, line and qualified function
// name, and a printf format. Calls below the minimum level are dropped; the
// message goes to an optional sink and, while a debugger is attached, one line
// goes to the debugger output (see DebuggerOutput).
//
// Call sites use NUVIK_LOG with the source path of their file defined once as
// NUVIK_LOG_SOURCE, for example
//     #define NUVIK_LOG_SOURCE "nuvik/base/src/encrypt/ResourceManager"
//     NUVIK_LOG(LOG_LEVEL_ERROR, 143, "nuvik::NuvikFileReader::open", "failed open: %s", name);
// Path, line and function are literals, never __FILE__ or __func__: those
// depend on the build tree and the compiler, and log lines must not.
// Line numbers, here and in the SDK logger's lines (EngineLogger.h): a number
// written as a literal is fixed by the system's own text of that line, which
// hosts and their tools may match, and stays as it is when the file changes;
// __LINE__ marks a line of this engine's own (a failure the system's texts do
// not name), whose number no one depends on.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

// Levels; any other value passes the default minimum and prints "Unknown".
enum LogLevel : int32_t {
    LOG_LEVEL_DEBUG = 1,
    LOG_LEVEL_INFO = 2,
    LOG_LEVEL_EVENT = 3,
    LOG_LEVEL_WARNING = 4,
    LOG_LEVEL_ERROR = 5,
};

// (level, file name, line, function, extra word, message)
using LogSink = std::function<void(int32_t, const char*, int32_t, const char*, uint64_t, const char*)>;

class Logger {
public:
    // Longest message kept, in characters; a longer one is cut.
    static constexpr size_t kMaxMessage = 2046;
    // Size of the debugger line buffer, terminator included; a longer line is cut.
    static constexpr size_t kLineBuffer = 4096;

    Logger();
    explicit Logger(const std::string& tag);

    // The process-wide logger every log call goes through; made on first use.
    static Logger& getDefault();
    // A second process-wide logger whose tag becomes name on every call.
    static Logger& getNamed(const std::string& name);

    void log(int32_t level, const char* sourcePath, int32_t line, const char* function, uint64_t extra,
             const char* format, ...) __attribute__((format(printf, 7, 8)));

    static const char* levelName(int32_t level);
    // The text after the last backslash of sourcePath, or the whole path.
    static const char* fileName(const char* sourcePath);
    // Formats one debugger line into out (kLineBuffer bytes): local time,
    // milliseconds times 1000, tag, level name, file, line, function, message.
    // Returns the length written.
    static size_t formatLine(char* out, const tm& local, int32_t milliseconds, const char* tag,
                             int32_t level, const char* file, int32_t line, const char* function,
                             const char* message);

    bool hasSink() const { return static_cast<bool>(sink_); }
    void setSink(LogSink sink) { sink_ = std::move(sink); }
    void setLevel(int32_t level) { minLevel_ = level; }
    int32_t getLevel() const { return minLevel_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& tag() const { return tag_; }

private:
    void writeDebuggerLine(int32_t level, const char* file, int32_t line, const char* function,
                           const char* message) const;

    LogSink sink_;
    int32_t minLevel_ = LOG_LEVEL_DEBUG;
    std::string tag_;
};

#define NUVIK_LOG(level, line, function, ...) \
    Logger::getDefault().log((level), NUVIK_LOG_SOURCE, (line), (function), 0, __VA_ARGS__)
