#include "support/AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* ptr, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {
std::atomic<uint64_t> gAllocations{0};
std::atomic<uint64_t> gNews{0};
std::atomic<bool> gTracing{false};
}

namespace lumora_bench {
uint64_t allocationCount() { return gAllocations.load(std::memory_order_relaxed); }
uint64_t newCount() { return gNews.load(std::memory_order_relaxed); }
void traceNews(bool on) { gTracing.store(on, std::memory_order_relaxed); }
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

// The C++ allocations apart: the GL driver allocates with malloc alone while
// it executes frames, so these are ours (and the standard library's for us).
// Counted in a sanitizer build too: they still end in its malloc, which keeps
// checking every block; only a new/delete mismatch goes unseen.
void* operator new(size_t size) {
    gNews.fetch_add(1, std::memory_order_relaxed);
#ifdef __SANITIZE_ADDRESS__
    if (gTracing.load(std::memory_order_relaxed)) {
        __sanitizer_print_stack_trace();
    }
#endif
    if (void* p = malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
// The non-throwing forms too, so that every block the plain deletes below
// free came from malloc.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    gNews.fetch_add(1, std::memory_order_relaxed);
    return malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { free(p); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
void operator delete[](void* p, size_t) noexcept { free(p); }
