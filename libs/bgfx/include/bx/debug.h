// Debugger output of the bx subset. Linux has no debugger channel, so text goes
// to stderr, and only while a debugger (tracer) is attached.
#pragma once

namespace bx {

// True while a tracer (gdb, strace) is attached to the process.
bool isDebuggerPresent();
// Writes the formatted text to stderr while a debugger is attached.
void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Stops in the attached debugger (SIGTRAP); does nothing without one, since
// an unhandled trap would end the host process.
void debugBreak();

} // namespace bx
