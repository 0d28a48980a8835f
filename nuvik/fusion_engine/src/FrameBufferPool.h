// FrameBufferPool: the process-wide free lists of frame buffers whose count
// has reached zero, keyed by the text of their kind, size and description.
// The next acquire of the same key takes the buffer parked longest, so in
// steady state passes reuse their targets and no GPU object is created.
// Made on first use and never freed; clear() destroys what is parked and must
// run before the rendering layer shuts down (handles do not survive it).
// One call at a time (see EntryGuard.h): the pool takes no lock.
#pragma once

#include <cstdint>
#include <vector>
#include <string>
#include <unordered_map>

#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/TextureOptions.h"

namespace fusion {

class FrameBufferPool {
public:
    static FrameBufferPool& getInstance();

    // "fh_" (frame-buffer kind) or "th_" (texture kind), width, "x", height,
    // "_", format, "_", flags, "_", layers, "_", then mips as one raw byte.
    static std::string makeKey(uint16_t width, uint16_t height, const TextureOptions& options, bool textureOnly);

    // A parked frame buffer of the description, or a new one; the caller owns
    // one reference. A failed creation gives a frame buffer with the invalid
    // handle (logged once per key, since it is parked and reused like any
    // other), which consumers treat as no result.
    FrameBuffer* acquire(uint16_t width, uint16_t height, const TextureOptions& options, bool textureOnly);
    // The form passes and graphs use: a render target with U and V clamped.
    FrameBuffer* acquire(uint16_t width, uint16_t height, uint32_t format);
    // Parks a frame buffer whose count has reached zero (FrameBuffer::release
    // calls it). An invalid one is parked too: retrying a creation the layer
    // refused would cost every pass of every frame a creation and a log line.
    void recycle(FrameBuffer* frameBuffer);
    // Pops the front of the key's list; null when nothing is parked there.
    FrameBuffer* take(const std::string& key);
    // Destroys and deletes every parked frame buffer.
    void clear();

    size_t parkedCount() const;
    // Frame buffers created since the process started; steady frames add none.
    uint64_t createdCount() const { return created_; }

private:
    FrameBufferPool() = default;
    FrameBuffer* create(uint16_t width, uint16_t height, const TextureOptions& options, bool textureOnly);

    static void writeKey(std::string& key, uint16_t width, uint16_t height, const TextureOptions& options,
                         bool textureOnly);

    // First in, first out; a list keeps its capacity, so steady frames allocate nothing.
    std::unordered_map<std::string, std::vector<FrameBuffer*>> lists_;
    std::string keyScratch_;
    uint64_t created_ = 0;
};

}  // namespace fusion
