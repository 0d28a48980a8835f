// snprintf/vsnprintf with the C99 result (the needed length), also for max 0.
#include <bx/string.h>

#include <cstdio>

namespace bx {

int32_t vsnprintf(char* out, int32_t max, const char* format, va_list argList)
{
    va_list copy;
    va_copy(copy, argList);
    const int len = std::vsnprintf(max > 0 ? out : nullptr, max > 0 ? static_cast<size_t>(max) : 0, format, copy);
    va_end(copy);
    return len;
}

int32_t snprintf(char* out, int32_t max, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int32_t len = bx::vsnprintf(out, max, format, args);
    va_end(args);
    return len;
}

} // namespace bx
