// Counts heap allocations made by the process: the benchmark binaries replace
// malloc and friends with counting wrappers around glibc's own allocator, and
// operator new with a counting one (the steady-frame test counts only that).
#pragma once

#include <cstdint>

namespace lumora_bench {

uint64_t allocationCount();
// Of those, the ones made through operator new: the C++ code's (ours, and
// the standard library's for us), without the GL driver's own.
uint64_t newCount();
// While on, a sanitizer build prints the stack of every operator new, to find
// an allocation a steady frame should not make; elsewhere it does nothing.
void traceNews(bool on);

}  // namespace lumora_bench
