// Collects the engine's SDK log lines through the host callback while in
// scope, starting from none.
#pragma once

#include <string>
#include <vector>

namespace lumora_test {

class LogCapture {
public:
    // Installs the capturing callback (once per process: the interface keeps
    // a callback for good) and collects into this capture.
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // Number of captured lines that contain `text`.
    size_t count(const std::string& text) const;

private:
    std::vector<std::string> lines_;
};

}  // namespace lumora_test
