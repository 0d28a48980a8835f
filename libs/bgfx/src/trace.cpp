// Trace and failure reports through the host's callback.
#include "trace.h"

#include <bx/debug.h>
#include <bx/string.h>

#include <cstdio>

namespace bgfx {

namespace {
// Borrowed, never deleted here; the host's object must stay alive while it is set.
CallbackI* sCallback = nullptr;
}

void setTraceCallback(CallbackI* callback)
{
    sCallback = callback;
}

CallbackI* traceCallback()
{
    return sCallback;
}

// With neither a callback nor a debugger attached, the message is dropped. Only one branch runs,
// so args is consumed at most once.
void trace(const char* filePath, uint16_t line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    if (sCallback != nullptr) {
        sCallback->traceVargs(filePath, line, format, args);
    } else if (bx::isDebuggerPresent()) {
        std::fprintf(stderr, "%s (%d): ", filePath, line);
        std::vfprintf(stderr, format, args);
    }
    va_end(args);
}

void reportFatal(const char* filePath, uint16_t line, Fatal::Enum code, const char* format, ...)
{
    // The callback takes a finished string, not a va_list, so the text is formatted here first and
    // cut to fit the buffer.
    char message[1024];
    va_list args;
    va_start(args, format);
    bx::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    if (sCallback != nullptr) {
        sCallback->fatal(filePath, line, code, message);
    } else {
        bx::debugPrintf("%s (%d): fatal 0x%08x: %s\n", filePath, line, code, message);
    }
}

} // namespace bgfx
