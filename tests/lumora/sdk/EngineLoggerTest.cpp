/*
 * Drives the process-wide engine logger through its two outlets, a callback and a console replaced
 * by a temporary file, and checks the tag, time, colour and text that arrive. The callback is a
 * plain function, so its lines gather in one static vector, which the tests clear before they
 * count. Tests that set a callback unset it at their end, because the logger outlives them. The
 * clock behind the time text is tested apart, with fixed seconds.
 */
#include "lumora/sdk/src/EngineLogger.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumora/sdk/src/EngineLogClock.h"

namespace {

// A callback gets the line and no user pointer, so the collected lines have to live where a plain
// function can reach them.
std::vector<std::string>& received() {
    static std::vector<std::string> lines;
    return lines;
}

void collect(const char* line) {
    received().emplace_back(line);
}

// A callback that logs back into the engine, as a host might.
void collectAndLog(const char* line) {
    received().emplace_back(line);
    // Were this line delivered, it would call this function again and so on without end.
    EngineLogger::instance().log("[DEBUG]", 4, "from inside the callback\n");
}

// Console lines go to a temporary file while the object lives; no callback.
class ConsoleCapture {
public:
    // Unsets the callback too, so a test that wants one must set it after constructing this
    // object.
    explicit ConsoleCapture(int terminal) : file_(std::tmpfile()) {
        EngineLogger::instance().setLogCallback(nullptr);
        EngineLogger::instance().setConsoleForTest(file_, terminal);
    }
    ~ConsoleCapture() {
        // The logger lets go of the file before it is closed, so it does not keep a pointer to a
        // closed stream.
        EngineLogger::instance().setConsoleForTest(nullptr, -1);
        std::fclose(file_);
    }
    std::string text() const {
        std::string out;
        // A stream that was written needs repositioning before it may be read; rewind does that
        // and makes the text start at the first line.
        std::rewind(file_);
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
            out.append(buffer, got);
        }
        return out;
    }

private:
    FILE* file_;
};

// "<tag>[YYYY-MM-DD HH:MM:SS.mmmmm]" at the start of line; returns its length or 0.
size_t prefixLength(const std::string& line, const std::string& tag) {
    const std::string shape = "[dddd-dd-dd dd:dd:dd.ddddd]";
    if (line.compare(0, tag.size(), tag) != 0 || line.size() < tag.size() + shape.size()) {
        return 0;
    }
    for (size_t i = 0; i < shape.size(); ++i) {
        const char c = line[tag.size() + i];
        // A 'd' takes any digit and other characters must match exactly. Ranges are not checked: a
        // month of 99 would pass.
        if (shape[i] == 'd' ? (c < '0' || c > '9') : c != shape[i]) {
            return 0;
        }
    }
    return tag.size() + shape.size();
}

}  // namespace

TEST(EngineLoggerTest, LinesReachTheCallbackOrTheConsoleInTheLevelsColour) {
    // In the rows below, the callback also receives levels 0 and 5, while the console prints
    // levels 1 to 4 and neither of those two. Colour codes are expected when terminal is 1; at 0
    // the line is printed bare.
    struct Case {
        const char* tag;
        uint32_t level;
        bool callback;
        int terminal;
        const char* before;  // on the console ahead of the line; null: no console line
        const char* after;
    } cases[] = {
        {"[ERROR]", 1, true, 1, nullptr, nullptr},   {"[INFO]", 3, true, 0, nullptr, nullptr},
        {"", 5, true, 0, nullptr, nullptr},          {"", 0, true, 1, nullptr, nullptr},
        {"[ERROR]", 1, false, 0, "", ""},            {"[DEBUG]", 4, false, 0, "", ""},
        {"[ERROR]", 1, false, 1, "\x1b[31m", "\x1b[0m"}, {"", 2, false, 1, "\x1b[33m", "\x1b[0m"},
        {"[INFO]", 3, false, 1, "\x1b[32m", "\x1b[0m"},  {"[DEBUG]", 4, false, 1, "\x1b[90m", "\x1b[0m"},
        {"", 5, false, 1, nullptr, nullptr},         {"", 0, false, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.callback ? " callback" : " console") + std::to_string(c.terminal));
        ConsoleCapture console(c.terminal);
        received().clear();
        if (c.callback) {
            EngineLogger::instance().setLogCallback(collect);
        }
        EngineLogger::instance().log(c.tag, c.level, "[%u]%s:%d(%s): value %d\n", 7u, "lumora/sdk/src/x", 81,
                                     "fn", 42);
        const std::string text = "[7]lumora/sdk/src/x:81(fn): value 42\n";
        std::string line;
        if (c.callback) {
            ASSERT_EQ(received().size(), 1u);
            EXPECT_EQ(console.text(), "");
            line = received()[0];
        } else {
            EXPECT_TRUE(received().empty());
            const std::string printed = console.text();
            if (c.before == nullptr) {
                EXPECT_EQ(printed, "");
                continue;
            }
            const std::string before = c.before, after = c.after;
            // Guards the subtractions below, which are unsigned and would wrap on a line shorter
            // than its colour codes.
            ASSERT_GT(printed.size(), before.size() + after.size());
            EXPECT_EQ(printed.substr(0, before.size()), before);
            EXPECT_EQ(printed.substr(printed.size() - after.size()), after);
            // What remains must still end in the newline of the text, so the reset code is
            // expected after the newline, not before it.
            line = printed.substr(before.size(), printed.size() - before.size() - after.size());
        }
        const size_t prefix = prefixLength(line, c.tag);
        ASSERT_NE(prefix, 0u) << line;
        EXPECT_EQ(line.substr(prefix), text);
    }
    EngineLogger::instance().setLogCallback(nullptr);
}

TEST(EngineLoggerTest, LongLinesAreCutAndNestedLinesDropped) {
    received().clear();
    EngineLogger& logger = EngineLogger::instance();
    EXPECT_EQ(logger.level(), 4u);
    logger.setLogCallback(collect);
    const std::string longText(5000, 'z');
    logger.log("[INFO]", 3, "%s", longText.c_str());
    ASSERT_EQ(received().size(), 1u);
    // The limit covers tag and time as well: 4095 - 33 leaves 4062 of the 5000 letters. The last
    // character shows that the cut adds no newline or mark.
    EXPECT_EQ(received()[0].size(), 4095u);
    EXPECT_EQ(received()[0].back(), 'z');

    received().clear();
    logger.setLogCallback(collectAndLog);
    logger.log("[INFO]", 3, "outer\n");
    logger.log("[INFO]", 3, "second\n");
    // Two lines, not four: both nested ones are dropped, and the arrival of "second" shows that
    // the logger accepts lines again once the callback has returned.
    ASSERT_EQ(received().size(), 2u);
    EXPECT_NE(received()[0].find("outer"), std::string::npos);
    EXPECT_NE(received()[1].find("second"), std::string::npos);
    logger.setLogCallback(nullptr);
}

TEST(EngineLoggerTest, ClockRewritesTheTextPerMinuteAndTheSecondsWithin) {
    // A minute boundary in local time, 5 seconds in.
    tm start{};
    start.tm_year = 2026 - 1900;
    start.tm_mon = 4;
    start.tm_mday = 17;
    start.tm_hour = 9;
    start.tm_min = 41;
    start.tm_sec = 5;
    // A negative value lets mktime work out whether daylight saving time applies.
    start.tm_isdst = -1;
    const int64_t t = mktime(&start);
    // The rows cover a repeated second, the last second of the minute (5 + 54 = 59), the carry
    // into the next one (5 + 55 = 60) and a step back: 09:41:05 less 5 seconds and an hour is
    // 08:41:00.
    struct Case {
        int64_t seconds;
        const char* text;
    } cases[] = {
        {t, "2026-05-17 09:41:05"},      {t, "2026-05-17 09:41:05"},
        {t + 1, "2026-05-17 09:41:06"},  {t + 54, "2026-05-17 09:41:59"},
        {t + 55, "2026-05-17 09:42:00"}, {t + 56, "2026-05-17 09:42:01"},
        {t - 5 - 3600, "2026-05-17 08:41:00"},
    };
    // One clock serves all rows, so each call starts from the text that the row before it left.
    EngineLogClock clock;
    for (const Case& c : cases) {
        clock.set(c.seconds);
        EXPECT_STREQ(clock.timeText(), c.text) << c.seconds - t;
    }
}

TEST(EngineLoggerTest, ClockKeepsItsLayoutBeyondYear9999) {
    // A five-digit year would push the second digits out of place.
    tm start{};
    start.tm_year = 10001 - 1900;
    start.tm_mday = 1;
    start.tm_sec = 5;
    start.tm_isdst = -1;
    const int64_t t = mktime(&start);
    EngineLogClock clock;
    // The first call writes the whole text and the second changes the seconds within it, from 05
    // to 06. The year is held at 9999; the other fields keep their real values.
    clock.set(t);
    clock.set(t + 1);
    EXPECT_STREQ(clock.timeText(), "9999-01-01 00:00:06");
}
