// The one way the engine gives back a rendering-layer handle it owns: destroyed
// when valid (an invalid handle is never passed to destroy) and left invalid,
// so that a second release does nothing.
#pragma once

#include <bgfx/bgfx.h>

namespace fusion {

template <typename Handle>
void destroyIfValid(Handle& handle) {
    if (bgfx::isValid(handle)) {
        bgfx::destroy(handle);
        handle = BGFX_INVALID_HANDLE;
    }
}

}  // namespace fusion
