/*
 * Picks resource failures out of the engine's log stream. The callback set by installHostLog
 * appends them to one process-wide list, which resourceFailures returns as a copy.
 */
#include "HostLog.h"

#include <cstdio>
#include <cstring>

#include "lumora_engine.h"

namespace {

std::vector<std::string>& failures() {
    static std::vector<std::string> lines;
    return lines;
}

void onLine(const char* line) {
    std::fputs(line, stdout);
    if (std::strstr(line, "[ERROR]") == nullptr) return;
    // The kept text starts at the match, dropping the line's prefix, and the return stops one line
    // being listed twice.
    for (const char* kind : {"cannot load", "cannot use colour table"}) {
        if (const char* text = std::strstr(line, kind)) {
            std::string failure = text;
            while (!failure.empty() && (failure.back() == '\n' || failure.back() == '\r')) failure.pop_back();
            failures().push_back(failure);
            return;
        }
    }
}

}  // namespace

void installHostLog() {
    lumora_engine_set_log_callback(onLine);
}

std::vector<std::string> resourceFailures() {
    return failures();
}

std::string resourcePathTried(const std::string& resources, const std::string& name) {
    if (name.empty() || name[0] == '/') return name;
    // Both "res" and "res/" give "res/a.png".
    return resources + (resources.empty() || resources.back() == '/' ? "" : "/") + name;
}
