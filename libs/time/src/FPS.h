// FPS: frames-per-second counter of the performance monitor on the local wall
// clock. tick answers the frame count of the last closed window of at least
// 1001 ms (0 until the first window closes). A new name restarts the frame
// total and the start times; the window counts carry over. One call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <string>

class FPS {
public:
    int32_t tick(const char* name);
    void reset();
    // Frames per second since the last reset.
    float averageFps();
    int32_t frameCount() const { return static_cast<int32_t>(frames_); }
    // Frames of the last closed one-second window; clears the "updated" mark.
    int32_t takeLastSecondFrames() {
        updated_ = false;
        return lastSecondFrames_;
    }

private:
    void countFrame();

    float frames_ = 0.0f;
    int64_t startMs_ = 0;
    std::string name_;
    float averageFps_ = 0.0f;
    int32_t lastSecondFrames_ = 0;
    int64_t windowStartMs_ = 0;
    uint32_t windowFrames_ = 0;
    uint32_t lastWindowFrames_ = 0;
    bool updated_ = false;
};
