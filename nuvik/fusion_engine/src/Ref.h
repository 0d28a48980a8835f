// Ref: the intrusive reference count shared by frame buffers. Plain unsigned
// 32-bit arithmetic; the count itself never frees anything: what happens at
// zero is the subclass's business (a pooled frame buffer parks itself).
#pragma once

#include <cstdint>

namespace fusion {

class Ref {
public:
    virtual ~Ref() = default;

    virtual void retain(uint32_t n) { count_ += n; }
    virtual void release() { count_ -= 1; }
    virtual uint32_t getRefCount() const { return count_; }

protected:
    uint32_t count_ = 1;
};

}  // namespace fusion
