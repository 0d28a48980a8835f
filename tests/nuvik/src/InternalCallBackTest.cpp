/*
 * Checks how InternalCallBack hands the renderer's reports to the default logger and, when one is
 * given, to a user callback, and how PerformanceMonitor counts ticks between reports.
 * LoggerCapture takes over the logger's sink and gathers the lines; RecordingCallback keeps what
 * the user would receive. The tests call the bridge directly, with no renderer running, and then
 * compare both records. The sink belongs to the shared default logger, so a capture must exist
 * before the call whose line it is to see.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "nuvik/base/src/log/Logger.h"
#include "nuvik/src/InternalCallBack.h"
#include "nuvik/src/export/PerformanceMonitor.h"

namespace nuvik {
namespace {

struct Line {
    int32_t level;
    std::string function;
    std::string message;
};

class LoggerCapture {
public:
    LoggerCapture() {
        // The lambda holds this object's address, so the capture must stay where it was built
        // until the destructor takes the sink out again.
        Logger::getDefault().setSink([this](int32_t level, const char*, int32_t, const char* function, uint64_t,
                                            const char* message) { lines.push_back({level, function, message}); });
    }
    ~LoggerCapture() { Logger::getDefault().setSink(nullptr); }
    std::vector<Line> lines;
};

class RecordingCallback : public NuvikCallback {
public:
    void onFatal(const char*, uint16_t, uint32_t code, const char* message) override {
        fatalCodes.push_back(code);
        lastMessage = message;
    }
    void onFrame(const char*, uint32_t width, uint32_t, uint32_t, const void*, uint32_t) override {
        frameWidths.push_back(width);
    }
    std::vector<uint32_t> fatalCodes, frameWidths;
    std::string lastMessage;
};

// traceVargs wants a va_list, which only a variadic function can make from loose arguments.
void trace(bgfx::CallbackI& callback, const char* path, uint16_t line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    callback.traceVargs(path, line, format, args);
    va_end(args);
}

TEST(InternalCallBackTest, TraceLinesCarryFileAndLineAndStayWhole) {
    LoggerCapture log;
    InternalCallBack bridge(nullptr);
    const std::string longText(3000, 'x');
    struct Case { const char* path; const char* format; std::string argument; std::string expected; };
    const Case cases[] = {
        {"src\\renderer\\renderer_gl.cpp", "created %s", "texture", "renderer_gl.cpp (12): created texture"},
        {"plain.cpp", "%s", longText, "plain.cpp (12): " + longText},
    };
    for (const Case& c : cases) {
        trace(bridge, c.path, 12, c.format, c.argument.c_str());
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.back().level, LOG_LEVEL_DEBUG);
        // One capture serves both cases, so back() picks the line of the current one.
        EXPECT_EQ(log.lines.back().function, "nuvik::InternalCallBack::traceVargs");
        // The bridge hands over the whole text; the logger keeps its message limit.
        EXPECT_EQ(log.lines.back().message, c.expected.substr(0, Logger::kMaxMessage));
    }
}

TEST(InternalCallBackTest, FailuresAreLoggedAndForwarded) {
    LoggerCapture log;
    RecordingCallback user;
    InternalCallBack bridge(&user);
    bridge.fatal("file.cpp", 3, bgfx::Fatal::UnableToCreateTexture, "no memory");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LOG_LEVEL_ERROR);
    EXPECT_EQ(log.lines[0].message, "Fatal error: 0x00000003: no memory");
    // The enum value travels as a number: UnableToCreateTexture is 3 here and 0x00000003 in the
    // logged text.
    EXPECT_EQ(user.fatalCodes, (std::vector<uint32_t>{3}));
    // A screenshot reaches the user as onFrame. Only the width is recorded, so null pixels with
    // size 0 are enough.
    bridge.screenShot("shot", 640, 480, 2560, nullptr, 0, false);
    EXPECT_EQ(user.frameWidths, (std::vector<uint32_t>{640}));

    // Without a user callback the report is only logged, also for a broken contract.
    InternalCallBack alone(nullptr);
    alone.fatal("file.cpp", 4, bgfx::Fatal::DebugCheck, "check");
    // One line from each of the two fatal calls; the screenshot in between added none.
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(PerformanceMonitorTest, CountsToTheReportIntervalAndStartsAgain) {
    PerformanceMonitor monitor;
    // The interval in force before any is set is 1000: 999 ticks still count up, the next one
    // brings the counter back to 0.
    for (int i = 0; i < 999; ++i) monitor.tick();
    EXPECT_EQ(monitor.frameCount(), 999u);
    monitor.tick();
    EXPECT_EQ(monitor.frameCount(), 0u);

    int reports = 0;
    monitor.setReportInterval(3);
    monitor.setReportCallback([&](const char* tag, uint32_t flags, uint32_t, uint32_t, uint32_t,
                                  const TimeStatistics::Entries&) {
        EXPECT_STREQ(tag, "nuvik");
        EXPECT_EQ(flags, 0u);  // no configuration handed over
        ++reports;
    });
    // With an interval of 3 and a counter starting at 0, ticks 3 and 6 report and the seventh
    // leaves the count at 1.
    for (int i = 0; i < 7; ++i) monitor.tick();
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(monitor.frameCount(), 1u);
}

}  // namespace
}  // namespace nuvik
