#include "libs/time/src/FPS.h"

#include <gtest/gtest.h>

#include "tests/libs/time/FakeClock.h"

TEST(FPSTest, AnswersTheLastClosedWindowOfAtLeast1001Ms) {
    FakeClock clock(100000);
    FPS fps;
    // First window: 31 ticks over 1001 ms; the answer is 0 until it closes.
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(fps.tick("render"), 0) << i;
        clock.advance(33);
    }
    clock.advance(1001 - 30 * 33);
    EXPECT_EQ(fps.tick("render"), 31);
    // Second window: the previous count holds until it closes with 12 ticks.
    for (int i = 0; i < 11; ++i) {
        clock.advance(90);
        EXPECT_EQ(fps.tick("render"), 31) << i;
    }
    clock.advance(1001 - 11 * 90);
    EXPECT_EQ(fps.tick("render"), 12);
    EXPECT_EQ(fps.frameCount(), 43);
    EXPECT_FLOAT_EQ(fps.averageFps(), 43 * 1000.0f / 2002.0f);
}

TEST(FPSTest, ANewNameRestartsTotalsButKeepsTheWindowCounts) {
    FakeClock clock(100000);
    FPS fps;
    for (int i = 0; i < 5; ++i) {
        fps.tick("a");
    }
    clock.advance(1001);
    EXPECT_EQ(fps.tick("a"), 6);
    fps.tick("a");
    clock.advance(500);
    // Renaming resets the frame total and the window start, not the counts:
    // the two ticks since the last close stay in the window.
    EXPECT_EQ(fps.tick("b"), 6);
    EXPECT_EQ(fps.frameCount(), 1);
    clock.advance(600);
    EXPECT_EQ(fps.tick("b"), 6);
    clock.advance(401);
    EXPECT_EQ(fps.tick("b"), 4);
}
