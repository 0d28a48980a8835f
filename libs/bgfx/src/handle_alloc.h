// HandleAlloc: the 16-bit handle space of one object kind. Freed handles are
// reused last-in first-out; UINT16_MAX is never handed out.
#pragma once

#include <cstdint>
#include <vector>

namespace bgfx {

class HandleAlloc {
public:
    explicit HandleAlloc(uint16_t capacity) : mUsed(capacity, false)
    {
        mFree.reserve(capacity);
        for (uint32_t i = capacity; i > 0; --i) {
            mFree.push_back(static_cast<uint16_t>(i - 1));
        }
    }

    // UINT16_MAX when every handle is in use.
    uint16_t alloc()
    {
        if (mFree.empty()) {
            return UINT16_MAX;
        }
        const uint16_t handle = mFree.back();
        mFree.pop_back();
        mUsed[handle] = true;
        return handle;
    }

    void free(uint16_t handle)
    {
        if (isValid(handle)) {
            mUsed[handle] = false;
            mFree.push_back(handle);
        }
    }

    bool isValid(uint16_t handle) const { return handle < mUsed.size() && mUsed[handle]; }
    uint16_t capacity() const { return static_cast<uint16_t>(mUsed.size()); }
    // Handles handed out and not yet freed.
    uint16_t used() const { return static_cast<uint16_t>(mUsed.size() - mFree.size()); }

private:
    std::vector<bool> mUsed;
    std::vector<uint16_t> mFree;
};

} // namespace bgfx
