/*
 * Each allocation entry point adds one to a shared process-wide counter, then forwards to a
 * __libc_ function of glibc, which keeps the wrapper from calling itself. The counter never
 * resets, so a measurement is the difference between two allocationCount readings. free needs no
 * wrapper: the blocks still come from glibc's heap.
 */
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* ptr, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {
// Constant-initialized, so allocations made by static constructors before main count too.
std::atomic<uint64_t> gAllocations{0};
}

namespace lumora_bench {
uint64_t allocationCount() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace lumora_bench

// operator new ends in malloc, so these see C and C++ allocations alike. A
// sanitizer build keeps its own allocator (and counts nothing).
#ifndef __SANITIZE_ADDRESS__
extern "C" {
void* malloc(size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
// Counts calls, not blocks: growing one block three times adds 3, even if it never moves.
void* realloc(void* ptr, size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(ptr, size);
}
void* memalign(size_t alignment, size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    *out = __libc_memalign(alignment, size);
    return *out ? 0 : 12;  // ENOMEM
}
void* aligned_alloc(size_t alignment, size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}
}
#endif
