// Debugger detection through /proc/self/status ("TracerPid:" non-zero while a
// tracer is attached), re-read on every call since a debugger may come and go.
#include <bx/debug.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bx {

namespace {
// Lets debug text and breakpoints through only while a tracer is attached. Printing and breaking
// both ask isDebuggerPresent on each call, and the two variables here let a test override its
// answer and the output stream.
int gForcedAttached = -1;
std::FILE* gOutput = nullptr;
} // namespace

bool isDebuggerPresent()
{
    if (gForcedAttached >= 0) {
        return gForcedAttached == 1;
    }
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        // If the status file cannot be opened, the process counts as not traced, so nothing is
        // printed and no trap is raised.
        return false;
    }
    bool traced = false;
    char line[256];
    static const char kTracer[] = "TracerPid:";
    while (std::fgets(line, sizeof(line), status) != nullptr) {
        if (std::strncmp(line, kTracer, sizeof(kTracer) - 1) == 0) {
            // atoi skips the tab after the colon: "TracerPid:\t4321" gives true, "TracerPid:\t0"
            // false.
            traced = std::atoi(line + sizeof(kTracer) - 1) != 0;
            break;
        }
    }
    std::fclose(status);
    return traced;
}

void debugPrintf(const char* format, ...)
{
    if (!isDebuggerPresent()) {
        return;
    }
    va_list args;
    va_start(args, format);
    std::vfprintf(gOutput != nullptr ? gOutput : stderr, format, args);
    va_end(args);
}

void debugBreak()
{
    if (isDebuggerPresent()) {
        std::raise(SIGTRAP);
    }
}

void setDebugOutputForTest(int forcedAttached, std::FILE* out)
{
    gForcedAttached = forcedAttached;
    gOutput = out;
}

} // namespace bx
