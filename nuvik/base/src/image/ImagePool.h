// ImagePool: process-wide free lists of pixel-owning image records, so that a
// frame of the same size and format reuses the record and the pixel block of the
// previous frame. Keyed by "<width>x<height>f<format>r<poolTag>"; each list is
// first in, first out. One call at a time (see EntryGuard.h): the pool takes no lock.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "nuvik/base/src/image/ImageRecord.h"

namespace nuimg {

class ImagePool {
public:
    // The pool, made on first use and never destroyed (only its records are freed).
    static ImagePool& getInstance();

    static std::string makeKey(uint32_t width, uint32_t height, uint32_t format, uint32_t poolTag);

    // The front record under the key, removed from its list; null when none is parked.
    ImageRecord* take(uint32_t width, uint32_t height, uint32_t format, uint32_t poolTag);
    // Parks a record at the back of the list of its own current key.
    void park(ImageRecord* record);
    // Frees every parked record and its block; records that are out stay valid.
    void purge();
    // Records parked on all lists.
    size_t parkedCount() const;

private:
    ImagePool() = default;
    // A parked list keeps its capacity, so steady frames allocate nothing.
    std::unordered_map<std::string, std::vector<ImageRecord*>> lists_;
};

// A four-byte record of width x height (format 2 or 3): reused when one is
// parked under the same key (contents as its last user left them), otherwise
// a new zeroed record with a block of width * height * 4 bytes. Null when the
// block cannot be allocated.
ImageRecord* acquireImage(uint32_t width, uint32_t height, uint32_t format, uint32_t poolTag);
// An NV12 record: Y region, then the U,V region, in one block rounded up to 32
// bytes. Null when the block cannot be allocated or exceeds 2^31 - 1 bytes.
ImageRecord* acquireNv12Image(uint32_t width, uint32_t height, uint32_t poolTag);
// Returns a record to the pool, pixels kept; null is ignored. Always false.
bool releaseImage(ImageRecord* record);
void purgeImagePool();
// Test-only: blocks larger than `bytes` fail as an exhausted allocator would
// (SIZE_MAX, the default, lifts the limit).
void setImageBlockLimitForTest(size_t bytes);

}  // namespace nuimg
