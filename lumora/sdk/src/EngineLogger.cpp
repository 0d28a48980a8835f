#include "lumora/sdk/src/EngineLogger.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

EngineLogger& EngineLogger::instance() {
    static EngineLogger logger;
    return logger;
}

void EngineLogger::log(const char* tag, uint32_t level, const char* format, ...) {
    std::lock_guard<std::mutex> lock(mutex_);
    char line[4096];
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    int used = std::snprintf(line, sizeof line, "%s[%d-%02d-%02d %02d:%02d:%02d.%05d]", tag,
                             local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1000000));
    va_list args;
    va_start(args, format);
    std::vsnprintf(line + used, sizeof line - used, format, args);
    va_end(args);
    if (callback_) {
        callback_(line);
    } else {
        std::fputs(line, stdout);
        std::fflush(stdout);
    }
}
