// GpuContextScope: the rendering layer's GL context is current on one thread
// at a time, and a host may call from any thread (one call at a time, see
// EntryGuard.h). Every entry that reaches the GPU holds one of these: the
// context is made current on the calling thread for the call and released
// before it returns. When it cannot be made current (it is current on another
// thread, or the driver refuses), current() is false and the entry must do
// nothing with the engine: every layer call would go on without a context.
#pragma once

#include <bgfx/bgfx.h>

namespace lumora {

class GpuContextScope {
public:
    GpuContextScope() : current_(bgfx::makeCurrent()) {}
    ~GpuContextScope() {
        if (current_) {
            bgfx::releaseCurrent();
        }
    }
    GpuContextScope(const GpuContextScope&) = delete;
    GpuContextScope& operator=(const GpuContextScope&) = delete;

    bool current() const { return current_; }

private:
    const bool current_;
};

}  // namespace lumora
