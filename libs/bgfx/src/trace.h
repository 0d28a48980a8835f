// Reports of the layer: through the CallbackI given to init, else to the
// debugger output. The callback is process state set by init and cleared by
// shutdown.
#pragma once

#include <bgfx/bgfx.h>

namespace bgfx {

void setTraceCallback(CallbackI* callback);
// The callback given to init, or null.
CallbackI* traceCallback();
void trace(const char* filePath, uint16_t line, const char* format, ...) __attribute__((format(printf, 3, 4)));
// A failure report; the layer goes on afterwards.
void reportFatal(const char* filePath, uint16_t line, Fatal::Enum code, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

} // namespace bgfx

#define BGFX_TRACE(...) ::bgfx::trace(__FILE__, __LINE__, __VA_ARGS__)
#define BGFX_FATAL(code, ...) ::bgfx::reportFatal(__FILE__, __LINE__, code, __VA_ARGS__)
