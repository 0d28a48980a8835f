/*
 * Reuses GPU images by matching a text key. acquire writes the key into keyScratch_, take looks
 * for a parked buffer under it, and create runs only when there is none. When the last reference
 * goes, recycle rebuilds the key from the buffer's own size, options and kind, so it lands in the
 * list that the next equal request reads. The pool owns parked buffers but keeps no record of
 * those given out.
 */
#include "nuvik/fusion_engine/src/FrameBufferPool.h"

#include <cstdio>

#include "nuvik/base/src/log/FailureLog.h"
#include "nuvik/base/src/log/Logger.h"

#define NUVIK_LOG_SOURCE "nuvik/fusion_engine/src/FrameBufferPool"

namespace fusion {

FrameBufferPool& FrameBufferPool::getInstance() {
    // A heap object that is never deleted, so no static destructor can take the pool away from a
    // buffer released during exit.
    static FrameBufferPool* pool = new FrameBufferPool();
    return *pool;
}

void FrameBufferPool::writeKey(std::string& key, uint16_t width, uint16_t height, const TextureOptions& options,
                               bool textureOnly) {
    // Appended piece by piece into a string that keeps its capacity, so that
    // steady frames build their keys without allocating.
    char number[24];
    auto append = [&](uint64_t value) {
        // The largest 64-bit value has 20 digits, 21 bytes with the terminator, so it fits the
        // 24-byte array and length is never more than what was written.
        const int length = std::snprintf(number, sizeof number, "%llu", static_cast<unsigned long long>(value));
        key.append(number, static_cast<size_t>(length));
    };
    key.assign(textureOnly ? "th_" : "fh_");
    append(width);
    // The separators keep sizes apart: 12 by 345 gives 12x345, while 123 by 45 gives 123x45.
    key += 'x';
    append(height);
    key += '_';
    append(options.format);
    key += '_';
    append(options.flags);
    key += '_';
    append(options.layers);
    key += '_';
    // One raw byte, not digits: a mips of 1 appends the character with code 1, so a key is not
    // fully printable.
    key += static_cast<char>(options.mips);
}

std::string FrameBufferPool::makeKey(uint16_t width, uint16_t height, const TextureOptions& options,
                                     bool textureOnly) {
    std::string key;
    writeKey(key, width, height, options, textureOnly);
    return key;
}

FrameBuffer* FrameBufferPool::acquire(uint16_t width, uint16_t height, const TextureOptions& options,
                                      bool textureOnly) {
    writeKey(keyScratch_, width, height, options, textureOnly);
    // The scratch key holds only until the next acquire or recycle overwrites it; the map makes
    // its own copy when it adds a list.
    FrameBuffer* parked = take(keyScratch_);
    return parked != nullptr ? parked : create(width, height, options, textureOnly);
}

FrameBuffer* FrameBufferPool::acquire(uint16_t width, uint16_t height, uint32_t format) {
    TextureOptions options;
    options.format = format;
    options.flags = BGFX_SAMPLER_U_CLAMP | BGFX_SAMPLER_V_CLAMP;
    return acquire(width, height, options, false);
}

FrameBuffer* FrameBufferPool::create(uint16_t width, uint16_t height, const TextureOptions& options,
                                     bool textureOnly) {
    // Counted before the outcome is known, so refused creations are included.
    ++created_;
    const auto format = static_cast<bgfx::TextureFormat::Enum>(options.format);
    FrameBuffer* frameBuffer = nullptr;
    if (textureOnly) {
        const bgfx::TextureHandle texture =
            bgfx::createTexture2D(width, height, options.mips >= 2, options.layers, format, options.flags);
        frameBuffer = new FrameBuffer(width, height, options, texture, false);
    } else {
        const bgfx::FrameBufferHandle target = bgfx::createFrameBuffer(width, height, format, options.flags);
        frameBuffer = new FrameBuffer(width, height, options, target, false);
    }
    // The invalid buffer is still returned with a count of 1. Its release parks it, and later
    // requests for the key get it back without coming through here.
    if (!frameBuffer->isValid()) {
        NUVIK_LOG(LOG_LEVEL_ERROR, __LINE__, "fusion::FrameBufferPool::acquire",
                  "cannot create a %s of %ux%u in format %u", textureOnly ? "texture" : "frame buffer",
                  static_cast<unsigned>(width), static_cast<unsigned>(height), static_cast<unsigned>(options.format));
        FailureLog::instance().report(textureOnly ? "cannot create texture" : "cannot create frame buffer",
                                      std::to_string(width) + "x" + std::to_string(height) + " in format " +
                                          std::to_string(options.format),
                                      "the rendering layer refused it");
    }
    return frameBuffer;
}

void FrameBufferPool::recycle(FrameBuffer* frameBuffer) {
    writeKey(keyScratch_, frameBuffer->width(), frameBuffer->height(), frameBuffer->options(),
             frameBuffer->isTextureOnly());
    lists_[keyScratch_].push_back(frameBuffer);
}

FrameBuffer* FrameBufferPool::take(const std::string& key) {
    // On a miss this leaves an empty list under the key, ready for recycle to fill.
    std::vector<FrameBuffer*>& list = lists_[key];
    if (list.empty()) {
        return nullptr;
    }
    FrameBuffer* frameBuffer = list.front();
    list.erase(list.begin());
    // A buffer parked at zero leaves with a count of 1, which is the caller's reference.
    if (frameBuffer->getRefCount() == 0) {
        frameBuffer->retain(1);
    }
    return frameBuffer;
}

void FrameBufferPool::clear() {
    for (auto& entry : lists_) {
        for (FrameBuffer* frameBuffer : entry.second) {
            // Only parked buffers are reached. One still in use survives this call and is parked
            // again on its last release.
            frameBuffer->destroy();
            delete frameBuffer;
        }
    }
    lists_.clear();
}

size_t FrameBufferPool::parkedCount() const {
    size_t count = 0;
    for (const auto& entry : lists_) {
        count += entry.second.size();
    }
    return count;
}

}  // namespace fusion
