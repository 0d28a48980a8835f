/*
 * Drives TimeTrace by hand: each test moves the fake clock between the start and the end of a run,
 * so elapsed times are exact. Results are read from the trace itself and from the shared
 * statistics, which receive them only when the trace was made with recording on. The fixture opens
 * the recording session those entries need.
 */
#include "libs/time/src/TimeTrace.h"

#include <gtest/gtest.h>

#include "libs/time/src/TimeStatistics.h"
#include "nuvik/base/src/log/Logger.h"
#include "tests/libs/time/FakeClock.h"
#include "tests/libs/time/StatisticsTest.h"
#include "tests/support/FrameworkLogCapture.h"

namespace {

// Runs inside a recording session on a fake clock, collecting framework log lines.
class TimeTraceTest : public StatisticsTest {
protected:
    void SetUp() override {
        // The base must go first: its reset stops recording, so starting before it would leave the
        // session closed.
        StatisticsTest::SetUp();
        timeutil::startStatistics();
    }
    lumora_test::FrameworkLogCapture log_;
    // Constructed with the fixture, before SetUp runs, so the session already starts on fake time.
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
    // The unrecorded trace still measures its 5 ms, but leaves no entry, hence the count of -1.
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
    // The result changes only when the third run closes the average: (10 + 11 + 13) / 3 = 34 / 3,
    // cut to 11. The fourth run leaves it standing.
    const int64_t resultAfter[] = {0, 0, 11, 11};
    for (size_t i = 0; i < 4; ++i) {
        trace.startCount();
        clock_.advance(blocks[i]);
        trace.endCount(3);
        EXPECT_EQ(trace.getTime(), resultAfter[i]) << i;
    }
    // One entry per closed average, not one per run.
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
    // A count of zero drops the run of 30 and only logs the error; the earlier sum of 20 stays.
    trace.endCount(0);
    ASSERT_EQ(log_.lines().size(), 1u);
    const lumora_test::FrameworkLogLine& line = log_.lines()[0];
    EXPECT_EQ(line.level, LOG_LEVEL_DEBUG);
    EXPECT_EQ(line.file, "libs/time/src/TimeTrace");
    EXPECT_EQ(line.line, 36);
    EXPECT_EQ(line.function, "timeutil::TimeTrace::endCount");
    EXPECT_EQ(line.message, "detectTrackTotal count = 0 error");
    // The run of 20 is still counted alone: one more run of 10 averages 15.
    trace.startCount();
    clock_.advance(10);
    trace.endCount(2);
    EXPECT_EQ(trace.getTime(), 15);
}
