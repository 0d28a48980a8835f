/*
 * Runs posted functions one at a time on a worker thread, fed through a queue that shares a mutex
 * with the stop flag. Tasks posted before start wait in the queue until the worker runs.
 */
#include "nuvik/detector/src/TaskThread.h"

namespace detector {

TaskThread::~TaskThread() { stop(); }

void TaskThread::start() {
    if (!thread_.joinable()) {
        stopping_ = false;
        thread_ = std::thread(&TaskThread::run, this);
    }
}

void TaskThread::post(Task task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

bool TaskThread::stop() {
    if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    return true;
}

void TaskThread::run() {
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return;  // stopping, and every queued task has run
        }
        Task task = std::move(queue_.front());
        queue_.pop_front();
        // Released before the task runs, so that a task can post further work without deadlocking
        // and posters need not wait for it to finish.
        lock.unlock();
        task();
    }
}

}  // namespace detector
