/*
 * Checks the process-wide statistics through the timeutil functions and, for single figures,
 * through TimeStatistics itself. A recorded time reaches an entry only while statistics are both
 * enabled and started, so the tests start a session before recording. All of them share one
 * instance, which the fixture restores around each test.
 */
#include "libs/time/src/TimeStatistics.h"

#include <gtest/gtest.h>

#include "tests/libs/time/FakeClock.h"
#include "tests/libs/time/StatisticsTest.h"

namespace {

class TimeStatisticsTest : public StatisticsTest {
protected:
    TimeStatistics& statistics_ = TimeStatistics::instance();
};

}  // namespace

// Total is 5 + 9 + 7 = 21, so the average is 21 / 3 = 7. An empty tag is stored as "Time", and the
// later "Other" does not replace it.
TEST_F(TimeStatisticsTest, EntriesCountTotalMaximumAndKeepTheirFirstTag) {
    timeutil::startStatistics();
    timeutil::recordTime("upload", 5, "");
    timeutil::recordTime("upload", 9, "Other");
    timeutil::recordTime("upload", 7, "");
    timeutil::recordTime("detect", 3, "Face");
    TimeStatistics::Entries copy;
    timeutil::getStatistics(copy);
    ASSERT_EQ(copy.size(), 2u);
    const TimeStatistics::Entry& upload = copy.at("upload");
    EXPECT_EQ(upload.count, 3);
    EXPECT_EQ(upload.total, 21);
    EXPECT_EQ(upload.max, 9);
    EXPECT_EQ(upload.tag, "Time");
    EXPECT_EQ(copy.at("detect").tag, "Face");
    EXPECT_EQ(statistics_.average("upload"), 7);
    // A name that was never recorded answers -1, which keeps it apart from a measured zero.
    EXPECT_EQ(statistics_.average("unknown"), -1);
    EXPECT_EQ(statistics_.count("unknown"), -1);

    // Clearing drops the entries but leaves the session recording, unlike resetStatistics below.
    timeutil::clearStatistics();
    EXPECT_TRUE(statistics_.entries().empty());
    EXPECT_TRUE(statistics_.recording());
}

TEST_F(TimeStatisticsTest, RecordsAreDroppedUnlessEnabledAndRecording) {
    struct Case {
        bool started;
        bool enabled;
        int64_t count;
    } cases[] = {{false, true, -1}, {true, false, -1}, {true, true, 1}};
    for (const Case& c : cases) {
        timeutil::resetStatistics();
        if (c.started) {
            timeutil::startStatistics();
        }
        statistics_.setEnabled(c.enabled);
        timeutil::recordTime("block", 4, "");
        EXPECT_EQ(statistics_.count("block"), c.count) << c.started << c.enabled;
    }
}

TEST_F(TimeStatisticsTest, SessionTimesAndReset) {
    FakeClock clock(5000);
    timeutil::startStatistics();
    EXPECT_EQ(statistics_.sessionStartMs(), 5000.0);
    clock.advance(250);
    // Stores the time since the start as an entry named "session": 5250 - 5000 = 250.
    timeutil::recordSession();
    EXPECT_EQ(statistics_.sessionEndMs(), 5250.0);
    EXPECT_EQ(statistics_.average("session"), 250);
    timeutil::resetStatistics();
    EXPECT_TRUE(statistics_.entries().empty());
    EXPECT_FALSE(statistics_.recording());
    // -1 marks a session time that is not set.
    EXPECT_EQ(statistics_.sessionStartMs(), -1.0);
    EXPECT_EQ(statistics_.sessionEndMs(), -1.0);
}
