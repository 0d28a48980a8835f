/*
 * Collects SDK log lines in one static list shared by all captures. The callback stays installed
 * after a capture ends, so lines keep arriving until the next one clears them.
 */
#include "support/LogCapture.h"

#include "lumora_engine.h"

namespace lumora_test {

namespace {
std::vector<std::string>& captured() {
    static std::vector<std::string> lines;
    return lines;
}
void collect(const char* line) { captured().emplace_back(line); }
}  // namespace

LogCapture::LogCapture() {
    lumora_engine_set_log_callback(collect);
    captured().clear();
}

const std::vector<std::string>& LogCapture::lines() const { return captured(); }

size_t LogCapture::count(const std::string& text) const {
    size_t n = 0;
    for (const std::string& line : captured()) {
        n += line.find(text) != std::string::npos;
    }
    return n;
}

}  // namespace lumora_test
