// Collects the failure log's messages while in scope, starting from a log
// that remembers nothing.
#pragma once

#include <string>
#include <vector>

namespace lumora_test {

class FailureCapture {
public:
    FailureCapture();
    ~FailureCapture();
    const std::vector<std::string>& messages() const;
};

}  // namespace lumora_test
