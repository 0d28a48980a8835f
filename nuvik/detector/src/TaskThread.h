// TaskThread: one worker thread running posted tasks in order. The detector
// would run its alignment step on one; the engine never starts one (faces come
// from the host already aligned), so detection stays on the host's thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace detector {

class TaskThread {
public:
    using Task = std::function<void()>;

    TaskThread() = default;
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;
    // Stops a running thread; tasks queued before run first.
    ~TaskThread();

    void start();
    void post(Task task);
    // Sets the stop flag and joins; false when the thread is not running or
    // when called from the worker itself.
    bool stop();

private:
    void run();

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    bool stopping_ = false;
};

}  // namespace detector
