/*
 * Follows log calls to their two destinations, a sink callback and the debugger's output.
 * DebuggerCapture sends the debugger's side to a temporary file and decides whether a debugger
 * counts as attached, while recordInto makes a sink that stores its calls, so that a test can
 * compare both. The default and the named logger live for the whole process, so a sink put on one
 * of them has to be taken off again before the test ends.
 */
#include "nuvik/base/src/log/Logger.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "nuvik/base/src/log/DebuggerOutput.h"

namespace {

// Sends the debugger output to a temporary file, forcing "attached" as asked.
class DebuggerCapture {
public:
    explicit DebuggerCapture(bool attached) : file_(std::tmpfile()) {
        DebuggerOutput::overrideForTest(attached ? 1 : 0, fileno(file_));
    }
    ~DebuggerCapture() {
        // The redirection is withdrawn before the file closes, so that no log line goes to a
        // closed descriptor.
        DebuggerOutput::overrideForTest(-1, -1);
        std::fclose(file_);
    }
    std::string text() const {
        std::string out;
        char buffer[4096];
        ssize_t got;
        off_t offset = 0;
        // pread takes its own offset and leaves the file position alone, so reading does not
        // disturb later writes and text() can be called repeatedly. The loop ends on 0 at the end
        // of the file or on -1 for an error.
        while ((got = pread(fileno(file_), buffer, sizeof buffer, offset)) > 0) {
            out.append(buffer, static_cast<size_t>(got));
            offset += got;
        }
        return out;
    }

private:
    FILE* file_;
};

// "YYYY-MM-DD HH:MM:SS.<digits> "
bool isTimePrefix(const std::string& text) {
    // A d stands for a digit and the other characters for themselves. At least one digit and the
    // closing blank must follow the dot, hence the + 2; how many digits there are is left open.
    const std::string shape = "dddd-dd-dd dd:dd:dd.";
    if (text.size() < shape.size() + 2 || text.back() != ' ') {
        return false;
    }
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        const char expected = i < shape.size() ? shape[i] : 'd';
        if (expected == 'd' ? !digit : text[i] != expected) {
            return false;
        }
    }
    return true;
}

struct SinkCall {
    int32_t level;
    std::string file;
    int32_t line;
    std::string function;
    std::string message;
};

LogSink recordInto(std::vector<SinkCall>& calls) {
    // The vector is captured by reference and must outlive the sink. The texts are copied into
    // strings, so a record does not depend on the logger's pointers after the call.
    return [&calls](int32_t level, const char* file, int32_t line, const char* function, uint64_t,
                    const char* message) { calls.push_back({level, file, line, function, message}); };
}

}  // namespace

TEST(LoggerTest, LevelsPathsAndMessagesReachTheSinkAndTheDebugger) {
    const std::string longText(3000, 'x');
    struct Case {
        // Level 6 passes under the name Unknown, while 0 is dropped. The path with backslashes is
        // reduced to its last part, but "a/b" stays whole.
        int32_t level;
        const char* path;
        const char* text;
        bool passes;
        const char* levelName;
        const char* file;
        size_t messageLength;
    } cases[] = {
        {LOG_LEVEL_DEBUG, "nuvik/src/Nuvik", "hello 1", true, "Debug", "nuvik/src/Nuvik", 7},
        {LOG_LEVEL_INFO, "a/b", "i", true, "Info", "a/b", 1},
        {LOG_LEVEL_EVENT, "a/b", "e", true, "Event", "a/b", 1},
        {LOG_LEVEL_WARNING, "a/b", "w", true, "Warning", "a/b", 1},
        {LOG_LEVEL_ERROR, "C:\\src\\nuvik\\Filter.cpp", "e", true, "Error", "Filter.cpp", 1},
        {6, "a/b", "six", true, "Unknown", "a/b", 3},
        {0, "a/b", "zero", false, "", "", 0},
        {LOG_LEVEL_INFO, "a/b", longText.c_str(), true, "Info", "a/b", Logger::kMaxMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DebuggerCapture capture(true);
        std::vector<SinkCall> calls;
        Logger logger;
        logger.setSink(recordInto(calls));
        logger.log(c.level, c.path, 42, "nuvik::Test::run", 0, "%s", c.text);
        if (!c.passes) {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(capture.text(), "");
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].level, c.level);
        EXPECT_EQ(calls[0].file, c.file);
        EXPECT_EQ(calls[0].line, 42);
        EXPECT_EQ(calls[0].function, "nuvik::Test::run");
        EXPECT_EQ(calls[0].message, std::string(c.text).substr(0, c.messageLength));
        const std::string expectedTail = std::string("Pellmor[") + c.levelName + "][" + c.file +
                                         "][42][nuvik::Test::run]" + calls[0].message + "\n";
        const std::string line = capture.text();
        // The time is not known in advance, so only its shape is checked, on what remains once the
        // expected tail is taken off. The min() stops the unsigned subtraction from wrapping when
        // the line is shorter than the tail.
        EXPECT_TRUE(isTimePrefix(line.substr(0, line.size() - std::min(line.size(), expectedTail.size()))))
            << line;
        EXPECT_EQ(line.substr(line.size() - std::min(line.size(), expectedTail.size())), expectedTail);
    }
}

TEST(LoggerTest, WithoutDebuggerOnlyTheSinkSeesTheMessage) {
    DebuggerCapture capture(false);
    Logger quiet;
    quiet.log(LOG_LEVEL_ERROR, "a/b", 1, "f", 0, "nothing");
    EXPECT_EQ(capture.text(), "");

    std::vector<SinkCall> calls;
    Logger withSink;
    withSink.setSink(recordInto(calls));
    withSink.log(LOG_LEVEL_ERROR, "a/b", 1, "f", 0, "to the sink %d", 5);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message, "to the sink 5");
    EXPECT_EQ(capture.text(), "");
}

TEST(LoggerTest, LineFormatPrintsMillisecondsTimesThousandAndCutsAtTheBuffer) {
    tm noon{};
    noon.tm_year = 2026 - 1900;
    noon.tm_mon = 0;
    noon.tm_mday = 2;
    noon.tm_hour = 12;
    // The milliseconds are multiplied by 1000 and printed without leading zeros: 7 gives 7000, 123
    // gives 123000 and 0 a single 0.
    struct Case {
        int32_t milliseconds;
        const char* expected;
    } cases[] = {
        {7, "2026-01-02 12:00:00.7000 Pellmor[Event][F.cpp][9][ns::f]text\n"},
        {123, "2026-01-02 12:00:00.123000 Pellmor[Event][F.cpp][9][ns::f]text\n"},
        {0, "2026-01-02 12:00:00.0 Pellmor[Event][F.cpp][9][ns::f]text\n"},
    };
    char line[Logger::kLineBuffer];
    for (const Case& c : cases) {
        const size_t length =
            Logger::formatLine(line, noon, c.milliseconds, "Pellmor", LOG_LEVEL_EVENT, "F.cpp", 9, "ns::f", "text");
        EXPECT_EQ(std::string(line, length), c.expected);
    }
    // The long function name and a full message together exceed the buffer. The line then stops at
    // kLineBuffer - 1 characters plus the NUL, and its last character is an m: the message is cut
    // and the closing newline is lost.
    const std::string longFunction(3000, 'f');
    const std::string message(Logger::kMaxMessage, 'm');
    const size_t length = Logger::formatLine(line, noon, 1, "Pellmor", LOG_LEVEL_EVENT, "F.cpp", 9,
                                             longFunction.c_str(), message.c_str());
    EXPECT_EQ(length, Logger::kLineBuffer - 1);
    EXPECT_EQ(std::string(line).size(), Logger::kLineBuffer - 1);
    EXPECT_EQ(line[length - 1], 'm');
}

TEST(LoggerTest, ProcessWideLoggersAndDefaults) {
    Logger& first = Logger::getDefault();
    EXPECT_EQ(&first, &Logger::getDefault());
    EXPECT_EQ(first.tag(), "Pellmor");
    EXPECT_EQ(first.getLevel(), LOG_LEVEL_DEBUG);
    EXPECT_FALSE(first.hasSink());
    Logger& named = Logger::getNamed("Other");
    EXPECT_NE(&named, &first);
    EXPECT_EQ(named.tag(), "Other");
    // Both names are served by one object: asking for "Third" renames the logger returned for
    // "Other", and references taken earlier see the new tag.
    EXPECT_EQ(&Logger::getNamed("Third"), &named);
    EXPECT_EQ(named.tag(), "Third");
    EXPECT_EQ(Logger("Mine").tag(), "Mine");
}

TEST(LoggerTest, CallMacroPassesTheFileSourcePath) {
#define NUVIK_LOG_SOURCE "nuvik/base/src/encrypt/ResourceManager"
    std::vector<SinkCall> calls;
    Logger::getDefault().setSink(recordInto(calls));
    NUVIK_LOG(LOG_LEVEL_ERROR, 143, "nuvik::NuvikFileReader::open", "failed open: %s", "x.bin");
    // The sink refers to the local vector and the default logger outlives it, so the sink must go
    // before the test returns. The test of the defaults also expects to find no sink there.
    Logger::getDefault().setSink(nullptr);
#undef NUVIK_LOG_SOURCE
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, "nuvik/base/src/encrypt/ResourceManager");
    EXPECT_EQ(calls[0].line, 143);
    EXPECT_EQ(calls[0].function, "nuvik::NuvikFileReader::open");
    EXPECT_EQ(calls[0].message, "failed open: x.bin");
}
