/*
 * Hands a failure to the sink the first time its what and name pair is seen.
 */
#include "nuvik/base/src/log/FailureLog.h"

#include "nuvik/base/src/log/PrintableText.h"

FailureLog& FailureLog::instance() {
    static FailureLog log;
    return log;
}

void FailureLog::report(const char* what, const std::string& name, const char* why) {
    if (reported_.size() >= kMaxRemembered) {
        reported_.clear();
    }
    // The newline keeps what and name apart in one key.
    if (!reported_.insert(std::string(what) + '\n' + name).second) {
        return;
    }
    if (sink_ != nullptr) {
        const std::string message = std::string(what) + " \"" + printableText(name) + "\": " + why;
        sink_(message.c_str());
    }
}
