/*
 * Recycles pixel blocks between frames: the acquire functions first ask the pool for a parked
 * record of the same size, format and tag, and allocate only when there is none. releaseImage
 * parks the record again with its pixels and layout fields intact, so a reused record needs no new
 * setup. A record belongs either to the pool or to whoever acquired it, and memory goes back to
 * the heap only through a purge.
 */
#include "nuvik/base/src/image/ImagePool.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace nuimg {

namespace {

// Adding 31 and clearing the low five bits rounds up: 33 becomes 64, while 32 stays 32.
int64_t roundUp32(int64_t n) { return (n + 31) & ~int64_t(31); }

size_t blockLimit = SIZE_MAX;

// Both allocations succeed or neither is kept. The pixels are uninitialised, and strides, plane
// sizes and the second plane are left to the calling acquire function, which alone knows the
// layout.
ImageRecord* newRecord(uint32_t width, uint32_t height, uint32_t format, uint32_t poolTag,
                       size_t blockSize) {
    auto* record = new (std::nothrow) ImageRecord{};
    uint8_t* block = record && blockSize <= blockLimit ? static_cast<uint8_t*>(std::malloc(blockSize)) : nullptr;
    if (!block) {
        delete record;
        return nullptr;
    }
    record->width = width;
    record->height = height;
    record->poolTag = poolTag;
    record->format = format;
    record->plane0 = block;
    return record;
}

}  // namespace

ImagePool& ImagePool::getInstance() {
    // Deliberately never destroyed: records may still be released while the
    // library unloads.
    static ImagePool* pool = new ImagePool();
    return *pool;
}

std::string ImagePool::makeKey(uint32_t width, uint32_t height, uint32_t format, uint32_t poolTag) {
    return std::to_string(width) + "x" + std::to_string(height) + "f" + std::to_string(format) + "r" +
           std::to_string(poolTag);
}

ImageRecord* ImagePool::take(uint32_t width, uint32_t height, uint32_t format, uint32_t poolTag) {
    auto it = lists_.find(makeKey(width, height, format, poolTag));
    if (it == lists_.end() || it->second.empty()) {
        return nullptr;
    }
    ImageRecord* record = it->second.front();
    it->second.erase(it->second.begin());
    return record;
}

// The key is rebuilt from the record's fields, so changing width, height, format or poolTag while
// a record is out would file its block under a size it does not have. Duplicates are not checked:
// a record parked twice would be handed to two users and freed twice by purge.
void ImagePool::park(ImageRecord* record) {
    lists_[makeKey(record->width, record->height, record->format, record->poolTag)].push_back(record);
}

void ImagePool::purge() {
    for (auto& entry : lists_) {
        for (ImageRecord* record : entry.second) {
            std::free(record->plane0);
            delete record;
        }
    }
    lists_.clear();
}

size_t ImagePool::parkedCount() const {
    size_t count = 0;
    for (const auto& entry : lists_) {
        count += entry.second.size();
    }
    return count;
}

ImageRecord* acquireImage(uint32_t width, uint32_t height, uint32_t format, uint32_t poolTag) {
    if (ImageRecord* record = ImagePool::getInstance().take(width, height, format, poolTag)) {
        return record;
    }
    const size_t blockSize = size_t(width) * height * 4;
    ImageRecord* record = newRecord(width, height, format, poolTag, blockSize);
    if (record) {
        record->stride0 = width * 4;
        record->plane0Size = static_cast<uint32_t>(blockSize);
    }
    return record;
}

ImageRecord* acquireNv12Image(uint32_t width, uint32_t height, uint32_t poolTag) {
    if (ImageRecord* record = ImagePool::getInstance().take(width, height, IMAGE_FORMAT_NV12, poolTag)) {
        return record;
    }
    // The layout is defined in signed 32-bit arithmetic; it is computed wider
    // so that a size beyond that range is refused instead of overflowing. The
    // Y region keeps one spare row for even heights.
    if (uint64_t(width) * height > INT32_MAX) {
        return nullptr;  // the Y region alone is larger
    }
    // For 1280 x 720, cw is 640 and the Y region 4 * (721 * 640 / 2) = 922880 bytes, 1280 more
    // than the pixels need. The U,V region takes 360 * 640 * 2 = 460800, and the block 1383680,
    // already a multiple of 32. plane1 starts at the rounded yRegion, not at width * height.
    const int64_t w = width;
    const int64_t h = height;
    const int64_t cw = (w + 1) / 2;
    const int64_t yRegion = roundUp32(4 * (((h + 1) * cw) / 2));
    const int64_t uvRegion = ((h + 1) / 2) * cw * 2;
    const int64_t blockSize = roundUp32(yRegion + uvRegion);
    if (blockSize > INT32_MAX) {
        return nullptr;
    }
    ImageRecord* record = newRecord(width, height, IMAGE_FORMAT_NV12, poolTag, size_t(blockSize));
    if (record) {
        record->plane1 = record->plane0 + yRegion;
        record->stride0 = record->stride1 = width;
        record->plane0Size = static_cast<uint32_t>(yRegion);
        record->byteSize = static_cast<uint32_t>(blockSize);
    }
    return record;
}

// Accepting null lets owners release a pointer they may never have filled.
bool releaseImage(ImageRecord* record) {
    if (record) {
        ImagePool::getInstance().park(record);
    }
    return false;
}

void purgeImagePool() { ImagePool::getInstance().purge(); }

void setImageBlockLimitForTest(size_t bytes) { blockLimit = bytes; }

}  // namespace nuimg
