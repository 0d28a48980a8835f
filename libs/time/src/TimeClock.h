// The clocks of block timing, in whole milliseconds.
#pragma once

#include <cstdint>

namespace timeutil {

// The system clock in milliseconds since 1970, truncated toward zero.
int64_t nowMs();
// The local wall clock of the frame counter: local calendar time turned back
// into seconds with mktime, times 1000, plus the milliseconds.
int64_t wallClockMs();

// Test-only: both clocks answer source() while it is set; null restores them.
void setClockForTest(int64_t (*source)());

}  // namespace timeutil
