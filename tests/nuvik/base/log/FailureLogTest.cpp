// The failure log: one message per what and name, whatever the number of
// reports, and a fresh start after forget().
#include "nuvik/base/src/log/FailureLog.h"

#include <gtest/gtest.h>

#include "tests/support/FailureCapture.h"

namespace {

TEST(FailureLogTest, EachWhatAndNameIsPassedOnOnce) {
    lumora_test::FailureCapture capture;
    FailureLog& log = FailureLog::instance();
    for (int frame = 0; frame < 3; ++frame) {
        log.report("cannot load texture", "a.png", "missing");
        log.report("cannot load texture", "b.png", "not an image");
        log.report("cannot load file", "a.png", "missing");
    }
    const std::vector<std::string> expected = {
        "cannot load texture \"a.png\": missing",
        "cannot load texture \"b.png\": not an image",
        "cannot load file \"a.png\": missing",
    };
    EXPECT_EQ(capture.messages(), expected);

    log.forget();
    log.report("cannot load texture", "a.png", "missing");
    EXPECT_EQ(capture.messages().size(), 4u);
}

// A host naming endless missing tables cannot make the log grow without bound.
TEST(FailureLogTest, MemoryIsBounded) {
    lumora_test::FailureCapture capture;
    for (size_t i = 0; i <= FailureLog::kMaxRemembered; ++i) {
        FailureLog::instance().report("cannot load texture", std::to_string(i), "missing");
    }
    FailureLog::instance().report("cannot load texture", "0", "missing");
    EXPECT_EQ(capture.messages().size(), FailureLog::kMaxRemembered + 2);
}

}  // namespace

// A host's name cannot start a log line of its own: control characters are
// written as escapes.
TEST(FailureLogTest, ControlCharactersInNamesAreEscaped) {
    lumora_test::FailureCapture capture;
    FailureLog::instance().report("cannot load texture", "a.png\n[ERROR] forged\r\t\x01\x7f.png", "missing");
    EXPECT_EQ(capture.messages(),
              std::vector<std::string>{"cannot load texture \"a.png\\n[ERROR] forged\\r\\t\\x01\\x7F.png\": missing"});
}
