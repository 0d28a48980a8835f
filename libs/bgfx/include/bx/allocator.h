// Allocator interface of the bx subset: one virtual realloc that allocates
// (ptr null), resizes, or frees (size 0). Alignment in bytes; 0 or up to 16
// means the C library's natural alignment.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bx {

class AllocatorI {
public:
    virtual ~AllocatorI() = default;
    // Returns the new block, or null when size is 0 (the block is then freed)
    // or the allocation failed. filePath/line name the caller for diagnostics.
    virtual void* realloc(void* ptr, size_t size, size_t align, const char* filePath, uint32_t line) = 0;
};

// malloc/realloc/free, with aligned_alloc for alignments above 16 bytes.
class DefaultAllocator : public AllocatorI {
public:
    DefaultAllocator() = default;
    ~DefaultAllocator() override = default;
    void* realloc(void* ptr, size_t size, size_t align, const char* filePath, uint32_t line) override;
};

void* alloc(AllocatorI* allocator, size_t size, size_t align = 0, const char* filePath = nullptr, uint32_t line = 0);
void free(AllocatorI* allocator, void* ptr, size_t align = 0, const char* filePath = nullptr, uint32_t line = 0);
void* realloc(AllocatorI* allocator, void* ptr, size_t size, size_t align = 0, const char* filePath = nullptr,
              uint32_t line = 0);

} // namespace bx
