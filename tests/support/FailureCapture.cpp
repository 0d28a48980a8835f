/*
 * Routes the failure log's messages into one static list that all captures share, since collect is
 * a free function without an instance. A new capture therefore empties what an earlier one
 * gathered.
 */
#include "tests/support/FailureCapture.h"

#include "nuvik/base/src/log/FailureLog.h"

namespace lumora_test {

namespace {
std::vector<std::string>& captured() {
    static std::vector<std::string> messages;
    return messages;
}
void collect(const char* message) { captured().emplace_back(message); }
}  // namespace

FailureCapture::FailureCapture() {
    captured().clear();
    FailureLog::instance().forget();
    FailureLog::instance().setSink(collect);
}

FailureCapture::~FailureCapture() {
    FailureLog::instance().setSink(nullptr);
    FailureLog::instance().forget();
}

const std::vector<std::string>& FailureCapture::messages() const { return captured(); }

}  // namespace lumora_test
