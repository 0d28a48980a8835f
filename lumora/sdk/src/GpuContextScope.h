// GpuContextScope: the rendering layer's GL context is current on one thread
// at a time, and a host may call from any thread (one call at a time). Every
// entry that reaches the GPU holds one of these: the context is made current
// on the calling thread for the call and released before it returns.
#pragma once

#include <bgfx/bgfx.h>

namespace lumora {

class GpuContextScope {
public:
    GpuContextScope() { bgfx::makeCurrent(); }
    ~GpuContextScope() { bgfx::releaseCurrent(); }
    GpuContextScope(const GpuContextScope&) = delete;
    GpuContextScope& operator=(const GpuContextScope&) = delete;
};

}  // namespace lumora
