// EntryGuard: the one busy flag of the C interface. The host serialises its
// calls; one that overlaps another (a second thread, or the log callback
// calling back in) finds the flag taken and must touch nothing.
//
// "One call at a time", as the engine's headers say: that code runs only
// inside one call of the C interface, on whichever thread the host made it
// from, never in two calls at once and on no thread of the engine's own, so it
// takes no lock; what a call leaves behind is seen by the next call, on any
// thread.
#pragma once

#include <atomic>

namespace lumora {

class EntryGuard {
public:
    // Takes the flag when it is free.
    EntryGuard() : entered_(!busy().exchange(true, std::memory_order_acquire)) {}
    ~EntryGuard() {
        if (entered_) {
            busy().store(false, std::memory_order_release);
        }
    }
    EntryGuard(const EntryGuard&) = delete;
    EntryGuard& operator=(const EntryGuard&) = delete;

    // False when another call is in progress.
    bool entered() const { return entered_; }

private:
    static std::atomic<bool>& busy() {
        static std::atomic<bool> flag{false};
        return flag;
    }

    const bool entered_;
};

}  // namespace lumora
