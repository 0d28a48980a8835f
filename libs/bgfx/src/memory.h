// Memory blocks: alloc/copy own their bytes (one heap block with the header),
// makeRef borrows them and carries the release callback.
#pragma once

#include <bgfx/bgfx.h>

namespace bgfx {

// Frees an owned block or calls the release callback of a reference (once).
void releaseMemory(const Memory* mem);
// Frees the kept headers of released references (at shutdown).
void freeSpareMemory();

} // namespace bgfx
