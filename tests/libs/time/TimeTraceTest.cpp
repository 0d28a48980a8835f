#include "libs/time/src/TimeTrace.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libs/time/src/TimeStatistics.h"
#include "nuvik/base/src/log/Logger.h"
#include "tests/libs/time/FakeClock.h"

namespace {

// Starts a recording session and clears the default logger's sink afterwards.
class TimeTraceTest : public testing::Test {
protected:
    void SetUp() override {
        timeutil::startStatistics();
        Logger::getDefault().setSink([this](int32_t level, const char* file, int32_t line, const char* function,
                                            uint64_t, const char* message) {
            logged_.push_back(std::to_string(level) + " " + file + ":" + std::to_string(line) + " " + function +
                              " " + message);
        });
    }
    void TearDown() override {
        Logger::getDefault().setSink(nullptr);
        timeutil::resetStatistics();
    }
    std::vector<std::string> logged_;
    FakeClock clock_{1000000};
};

}  // namespace

TEST_F(TimeTraceTest, StartStopRecordsEveryRunWhenAsked) {
    struct Case {
        const char* name;
        bool record;
        int64_t elapsed;
        int64_t recordedCount;
    } cases[] = {{"recorded", true, 17, 1}, {"unrecorded", false, 5, -1}};
    for (const Case& c : cases) {
        timeutil::TimeTrace trace(c.name, c.record);
        trace.start();
        clock_.advance(c.elapsed);
        trace.stop();
        EXPECT_EQ(trace.getTime(), c.elapsed);
        EXPECT_EQ(TimeStatistics::instance().count(c.name), c.recordedCount);
    }
    EXPECT_EQ(TimeStatistics::instance().entries().at("recorded").tag, "Time");
}

TEST_F(TimeTraceTest, EndCountAveragesEveryNRuns) {
    timeutil::TimeTrace trace("renderTotal", true);
    const int64_t blocks[] = {10, 11, 13, 4};
    const int64_t resultAfter[] = {0, 0, 11, 11};
    for (size_t i = 0; i < 4; ++i) {
        trace.startCount();
        clock_.advance(blocks[i]);
        trace.endCount(3);
        EXPECT_EQ(trace.getTime(), resultAfter[i]) << i;
    }
    EXPECT_EQ(TimeStatistics::instance().count("renderTotal"), 1);
    EXPECT_EQ(TimeStatistics::instance().average("renderTotal"), 11);
    // The fourth run started a new average: two more runs of 4 close it at 4.
    for (int i = 0; i < 2; ++i) {
        trace.startCount();
        clock_.advance(4);
        trace.endCount(3);
    }
    EXPECT_EQ(trace.getTime(), 4);
}

TEST_F(TimeTraceTest, EndCountOfZeroLogsAndChangesNothing) {
    timeutil::TimeTrace trace("detectTrackTotal", true);
    trace.startCount();
    clock_.advance(20);
    trace.endCount(2);
    trace.startCount();
    clock_.advance(30);
    trace.endCount(0);
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_EQ(logged_[0],
              "1 libs/time/src/TimeTrace:36 timeutil::TimeTrace::endCount detectTrackTotal count = 0 error");
    // The run of 20 is still counted alone: one more run of 10 averages 15.
    trace.startCount();
    clock_.advance(10);
    trace.endCount(2);
    EXPECT_EQ(trace.getTime(), 15);
}
