// The host log callback of the benchmarks that drive the C interface: it
// drops every line, so the per-frame debug line ("tracked face count") does
// not flood the console or cost console writes inside the timing.
#pragma once

namespace lumora_bench {

inline void quietHostLog(const char*) {}

}  // namespace lumora_bench
