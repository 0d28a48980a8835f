/*
 * Passes engine log lines through one process-wide pointer to the current capture's vector, so
 * captures must not overlap.
 */
#include "tests/support/LogCapture.h"

#include "lumora_engine.h"

namespace lumora_test {

namespace {
std::vector<std::string>* active = nullptr;
void collect(const char* line) {
    if (active != nullptr) active->emplace_back(line);
}
}  // namespace

LogCapture::LogCapture() {
    static const bool installed = (lumora_engine_set_log_callback(collect), true);
    (void)installed;
    active = &lines_;
}

// The callback stays installed; clearing the pointer keeps later lines out of the destroyed
// vector.
LogCapture::~LogCapture() { active = nullptr; }

size_t LogCapture::count(const std::string& text) const {
    size_t n = 0;
    for (const std::string& line : lines_) {
        n += line.find(text) != std::string::npos;
    }
    return n;
}

}  // namespace lumora_test
