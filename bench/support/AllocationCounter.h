// Counts heap allocations made by the process: the benchmark binaries replace
// malloc and friends with counting wrappers around glibc's own allocator.
#pragma once

#include <cstdint>

namespace lumora_bench {

uint64_t allocationCount();
// Of those, the ones made through operator new: the C++ code's (ours, and
// the standard library's for us), without the GL driver's own.
uint64_t newCount();

}  // namespace lumora_bench
