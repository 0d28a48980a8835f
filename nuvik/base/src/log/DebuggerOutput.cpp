#include "nuvik/base/src/log/DebuggerOutput.h"

#include <atomic>
#include <mutex>

#include <bx/debug.h>
#include <unistd.h>

namespace {

std::atomic<int> forcedAttached{-1};
std::atomic<int> outputFd{STDERR_FILENO};

std::mutex& outputMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

bool DebuggerOutput::attached() {
    const int forced = forcedAttached.load();
    return forced >= 0 ? forced != 0 : bx::isDebuggerPresent();
}

void DebuggerOutput::write(const char* line, size_t size) {
    std::lock_guard<std::mutex> lock(outputMutex());
    // Nothing to do when the stream is gone; a log line never fails its caller.
    if (::write(outputFd.load(), line, size) < 0) {
        return;
    }
}

void DebuggerOutput::overrideForTest(int forced, int fd) {
    forcedAttached.store(forced < 0 ? -1 : forced);
    outputFd.store(fd < 0 ? STDERR_FILENO : fd);
}
