// Collects the framework logger's calls through its sink while in scope.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumora_test {

struct FrameworkLogLine {
    int32_t level;
    std::string file;
    int32_t line;
    std::string function;
    std::string message;
};

class FrameworkLogCapture {
public:
    FrameworkLogCapture();
    ~FrameworkLogCapture();
    const std::vector<FrameworkLogLine>& lines() const { return lines_; }
    // Number of messages equal to text.
    size_t count(const std::string& text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<FrameworkLogLine> lines_;
};

}  // namespace lumora_test
