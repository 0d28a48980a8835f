// Debugger output of the bx subset. Linux has no debugger channel, so text goes
// to stderr, and only while a debugger (tracer) is attached.
#pragma once

#include <cstdio>

namespace bx {

// True while a tracer (gdb, strace) is attached to the process.
bool isDebuggerPresent();
// Writes the formatted text to stderr while a debugger is attached.
void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Stops in the attached debugger (SIGTRAP); does nothing without one, since
// an unhandled trap would end the host process.
void debugBreak();

// Test-only: debugPrintf writes to out (null: stderr again) while a debugger
// counts as attached: always when forcedAttached is 1, never when 0, as
// asked of the system when -1.
void setDebugOutputForTest(int forcedAttached, std::FILE* out);

} // namespace bx
