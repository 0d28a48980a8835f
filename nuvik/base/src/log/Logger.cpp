/*
 * Filters a call by level, formats its message into a stack buffer, passes that to the sink, and
 * then builds a timestamped line if a debugger is attached. The sink runs first, on the calling
 * thread. The tag appears only in the debugger line, since the sink's arguments do not include it.
 */
#include "nuvik/base/src/log/Logger.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "nuvik/base/src/log/DebuggerOutput.h"

namespace {

const char kDefaultTag[] = "Pellmor";

}  // namespace

Logger::Logger() : tag_(kDefaultTag) {}

Logger::Logger(const std::string& tag) : tag_(tag) {}

Logger& Logger::getDefault() {
    static Logger logger;
    return logger;
}

Logger& Logger::getNamed(const std::string& name) {
    static Logger logger;
    // One object serves every name: after getNamed("a") and then getNamed("b"), both returned
    // references carry the tag "b".
    logger.setTag(name);
    return logger;
}

const char* Logger::levelName(int32_t level) {
    switch (level) {
    case LOG_LEVEL_DEBUG:
        return "Debug";
    case LOG_LEVEL_INFO:
        return "Info";
    case LOG_LEVEL_EVENT:
        return "Event";
    case LOG_LEVEL_WARNING:
        return "Warning";
    case LOG_LEVEL_ERROR:
        return "Error";
    default:
        return "Unknown";
    }
}

const char* Logger::fileName(const char* sourcePath) {
    const char* slash = std::strrchr(sourcePath, '\\');
    return slash != nullptr ? slash + 1 : sourcePath;
}

void Logger::log(int32_t level, const char* sourcePath, int32_t line, const char* function, uint64_t extra,
                 const char* format, ...) {
    // Dropped before any formatting, so a filtered call costs little more than its arguments.
    if (level < minLevel_) {
        return;
    }
    // Zero-filled and one byte longer than vsnprintf may write, so the text stays terminated even
    // if formatting fails partway.
    char message[kMaxMessage + 2] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, kMaxMessage + 1, format, args);
    va_end(args);

    const char* file = fileName(sourcePath);
    if (sink_) {
        sink_(level, file, line, function, extra, message);
    }
    writeDebuggerLine(level, file, line, function, message);
}

size_t Logger::formatLine(char* out, const tm& local, int32_t milliseconds, const char* tag, int32_t level,
                          const char* file, int32_t line, const char* function, const char* message) {
    char timeText[64];
    std::strftime(timeText, sizeof timeText, "%Y-%m-%d %H:%M:%S", &local);
    const int length = std::snprintf(out, kLineBuffer, "%s.%d %s[%s][%s][%d][%s]%s\n", timeText,
                                     milliseconds * 1000, tag, levelName(level), file, line, function, message);
    if (length < 0) {
        out[0] = '\0';
        return 0;
    }
    // snprintf returns the length the full line would have had: 5000 becomes 4095 here, the
    // characters that fit before the terminator.
    return static_cast<size_t>(length) < kLineBuffer ? static_cast<size_t>(length) : kLineBuffer - 1;
}

void Logger::writeDebuggerLine(int32_t level, const char* file, int32_t line, const char* function,
                               const char* message) const {
    // Asked first, so that without a debugger no time is read and no line is formatted.
    if (!DebuggerOutput::attached()) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char text[kLineBuffer];
    const size_t length = formatLine(text, local, static_cast<int32_t>(now.tv_nsec / 1000000), tag_.c_str(),
                                     level, file, line, function, message);
    if (length > 0) {
        DebuggerOutput::write(text, length);
    }
}
