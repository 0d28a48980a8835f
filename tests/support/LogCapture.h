// Collects the engine's SDK log lines through the host callback.
#pragma once

#include <string>
#include <vector>

namespace lumora_test {

class LogCapture {
public:
    // Installs the capturing callback (once per process) and forgets earlier lines.
    LogCapture();
    const std::vector<std::string>& lines() const;
    // Number of captured lines that contain `text`.
    size_t count(const std::string& text) const;
};

}  // namespace lumora_test
