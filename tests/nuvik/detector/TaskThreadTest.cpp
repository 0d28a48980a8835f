/*
 * Checks that a task thread runs its tasks in posting order and drains the queue when stopped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "nuvik/detector/src/TaskThread.h"

namespace detector {
namespace {

TEST(TaskThread, RunsTasksInOrderAndFinishesTheQueueOnStop) {
    TaskThread worker;
    EXPECT_FALSE(worker.stop()) << "not running";
    std::vector<int> ran;
    worker.start();
    for (int i = 0; i < 5; ++i) {
        worker.post([&ran, i] { ran.push_back(i); });
    }
    // Must precede reading ran, which the tasks fill without a lock.
    EXPECT_TRUE(worker.stop());
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(worker.stop());
}

}  // namespace
}  // namespace detector
