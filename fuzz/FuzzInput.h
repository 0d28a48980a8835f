// Reading a fuzz input field by field: every read past the end gives zeros,
// so a target can lay out any structure over any input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lumora_fuzz {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    template <typename T>
    T take() {
        T value{};
        takeBytes(&value, sizeof value);
        return value;
    }
    // Copies up to n bytes into out and zero-fills the rest.
    void takeBytes(void* out, size_t n) {
        if (n == 0) {
            return;
        }
        const size_t available = n < remaining() ? n : remaining();
        if (available > 0) {
            std::memcpy(out, data_ + at_, available);
        }
        std::memset(static_cast<uint8_t*>(out) + available, 0, n - available);
        at_ += available;
    }
    size_t remaining() const { return size_ - at_; }
    const uint8_t* rest() const { return data_ + at_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace lumora_fuzz
