// Counts heap allocations made by the process: the benchmark binaries replace
// malloc and friends with counting wrappers around glibc's own allocator.
#pragma once

#include <cstdint>

namespace lumora_bench {

uint64_t allocationCount();

}  // namespace lumora_bench
