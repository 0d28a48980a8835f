// alloc, copy, makeRef and their release.
#include "memory.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace bgfx {

namespace {

struct MemoryBlock : Memory {
    bool owned;         // bytes follow the header in the same heap block
    ReleaseFn release;  // references only
    void* userData;
};

MemoryBlock* newBlock(uint32_t size)
{
    void* raw = std::malloc(sizeof(MemoryBlock) + size);
    if (raw == nullptr) {
        return nullptr;
    }
    auto* block = new (raw) MemoryBlock{};
    block->data = reinterpret_cast<uint8_t*>(block + 1);
    block->size = size;
    block->owned = true;
    return block;
}

// Headers of released references, reused by makeRef: passes lend their
// per-frame pixels and vertices by reference, so steady frames take their
// headers from here instead of the heap. The layer runs on one thread.
std::vector<MemoryBlock*>& spareReferences()
{
    // Never destroyed: kept headers stay reachable until shutdown frees them.
    static auto* spare = new std::vector<MemoryBlock*>();
    return *spare;
}

constexpr size_t kMaxSpareReferences = 64;

} // namespace

const Memory* alloc(uint32_t size)
{
    return newBlock(size);
}

const Memory* copy(const void* data, uint32_t size)
{
    MemoryBlock* block = newBlock(size);
    if (block != nullptr && size > 0) {
        std::memcpy(block->data, data, size);
    }
    return block;
}

const Memory* makeRef(const void* data, uint32_t size, ReleaseFn releaseFn, void* userData)
{
    std::vector<MemoryBlock*>& spare = spareReferences();
    MemoryBlock* block = nullptr;
    if (!spare.empty()) {
        block = spare.back();
        spare.pop_back();
    } else {
        block = newBlock(0);
    }
    if (block == nullptr) {
        return nullptr;
    }
    block->data = static_cast<uint8_t*>(const_cast<void*>(data));
    block->size = size;
    block->owned = false;
    block->release = releaseFn;
    block->userData = userData;
    return block;
}

void releaseMemory(const Memory* mem)
{
    if (mem == nullptr) {
        return;
    }
    auto* block = static_cast<MemoryBlock*>(const_cast<Memory*>(mem));
    if (!block->owned && block->release != nullptr) {
        block->release(block->data, block->userData);
    }
    std::vector<MemoryBlock*>& spare = spareReferences();
    if (!block->owned && spare.size() < kMaxSpareReferences) {
        spare.push_back(block);
        return;
    }
    block->~MemoryBlock();
    std::free(block);
}

void freeSpareMemory()
{
    for (MemoryBlock* block : spareReferences()) {
        block->~MemoryBlock();
        std::free(block);
    }
    spareReferences().clear();
}

} // namespace bgfx
