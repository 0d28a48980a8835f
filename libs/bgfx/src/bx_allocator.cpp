// DefaultAllocator: the C library heap, with aligned_alloc for alignments that
// malloc does not guarantee.
#include <bx/allocator.h>

#include <cstdlib>
#include <malloc.h>
#include <cstring>

namespace bx {

namespace {
constexpr size_t kNaturalAlignment = 16;
}

void* DefaultAllocator::realloc(void* ptr, size_t size, size_t align, const char* filePath, uint32_t line)
{
    if (size == 0) {
        std::free(ptr);
        return nullptr;
    }
    if (align <= kNaturalAlignment) {
        return std::realloc(ptr, size);
    }
    // aligned_alloc has no resizing form: move the content to a fresh block.
    void* block = std::aligned_alloc(align, (size + align - 1) / align * align);
    if (block != nullptr && ptr != nullptr) {
        const size_t oldSize = malloc_usable_size(ptr);
        std::memcpy(block, ptr, oldSize < size ? oldSize : size);
    }
    if (block != nullptr) {
        std::free(ptr);
    }
    return block;
}

void* alloc(AllocatorI* allocator, size_t size, size_t align, const char* filePath, uint32_t line)
{
    return allocator->realloc(nullptr, size, align, filePath, line);
}

void free(AllocatorI* allocator, void* ptr, size_t align, const char* filePath, uint32_t line)
{
    allocator->realloc(ptr, 0, align, filePath, line);
}

void* realloc(AllocatorI* allocator, void* ptr, size_t size, size_t align, const char* filePath, uint32_t line)
{
    return allocator->realloc(ptr, size, align, filePath, line);
}

} // namespace bx
