// The fixture of tests that read the process-wide time statistics: before and
// after each test they are as the process starts them (enabled, empty, not
// recording), whatever an earlier test left (an engine started with timing
// statistics off disables them for the whole process).
#pragma once

#include <gtest/gtest.h>

#include "libs/time/src/TimeStatistics.h"

class StatisticsTest : public testing::Test {
protected:
    void SetUp() override { restore(); }
    void TearDown() override { restore(); }

private:
    static void restore() {
        TimeStatistics::instance().setEnabled(true);
        timeutil::resetStatistics();
    }
};
