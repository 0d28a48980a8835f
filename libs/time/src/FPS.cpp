/*
 * Counts frames in two ways: a running total since the last reset, for the average, and a count
 * per window, for the value tick returns. Each tick adds to both, and the frame that finds the
 * window long enough closes it and opens the next.
 */
#include "libs/time/src/FPS.h"

#include "libs/time/src/TimeClock.h"

namespace {

// A window closes on the first frame at least this long after it opened.
constexpr int64_t kWindowMs = 1001;

}  // namespace

int32_t FPS::tick(const char* name) {
    if (name_.empty() || name_ != name) {
        name_ = name;
        reset();
    }
    frames_ += 1.0f;
    countFrame();
    return lastSecondFrames_;
}

void FPS::reset() {
    frames_ = 0.0f;
    startMs_ = windowStartMs_ = timeutil::wallClockMs();
}

float FPS::averageFps() {
    averageFps_ = frames_ * 1000.0f / static_cast<float>(timeutil::wallClockMs() - startMs_);
    return averageFps_;
}

void FPS::countFrame() {
    windowFrames_ += 1;
    const int64_t now = timeutil::wallClockMs();
    if (now - windowStartMs_ < kWindowMs) {
        lastSecondFrames_ = static_cast<int32_t>(lastWindowFrames_);
        return;
    }
    // The closing frame belongs to the window it closes; the next one starts from zero.
    lastWindowFrames_ = windowFrames_;
    lastSecondFrames_ = static_cast<int32_t>(windowFrames_);
    windowFrames_ = 0;
    windowStartMs_ = now;
    updated_ = true;
}
