// Formatting of the bx subset, with the C99 contract: the result is the length
// the whole text needs (without its terminator) even when it was truncated to
// fit max bytes; out is always terminated when max > 0.
#pragma once

#include <cstdarg>
#include <cstdint>

namespace bx {

int32_t snprintf(char* out, int32_t max, const char* format, ...) __attribute__((format(printf, 3, 4)));
int32_t vsnprintf(char* out, int32_t max, const char* format, va_list argList);

} // namespace bx
