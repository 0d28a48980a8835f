// DebuggerOutput: where the framework logger's lines reach a debugger. Linux
// has no debugger channel, so a line goes to standard error, and only while a
// tracer is attached (asked per line: a debugger may come and go). Lines from
// different threads are written whole, one write under one process-wide mutex.
#pragma once

#include <cstddef>

class DebuggerOutput {
public:
    static bool attached();
    static void write(const char* line, size_t size);

    // Test-only: attached answers forcedAttached (-1: ask the system again)
    // and lines go to fd (-1: standard error again).
    static void overrideForTest(int forcedAttached, int fd);
};
