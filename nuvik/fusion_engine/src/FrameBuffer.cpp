/*
 * Wraps either a frame buffer or a plain texture; textureOnly_, fixed by the constructor used,
 * tells which handle is live. getTexture hides the difference from upload and gives attachment 0
 * to the validity test and destroy. When the count falls to zero, release hands the object to the
 * pool.
 */
#include "nuvik/fusion_engine/src/FrameBuffer.h"

#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/Handles.h"

namespace fusion {

FrameBuffer::FrameBuffer(uint16_t width, uint16_t height, const TextureOptions& options,
                         bgfx::FrameBufferHandle handle, bool external)
    : width_(width),
      height_(height),
      frameBufferHandle_(handle),
      textureOnly_(false),
      external_(external),
      options_(std::make_shared<TextureOptions>(options)) {}

FrameBuffer::FrameBuffer(uint16_t width, uint16_t height, const TextureOptions& options, bgfx::TextureHandle handle,
                         bool external)
    : width_(width),
      height_(height),
      textureHandle_(handle),
      textureOnly_(true),
      external_(external),
      options_(std::make_shared<TextureOptions>(options)) {}

void FrameBuffer::retain(uint32_t n) {
    if (!external_) {
        Ref::retain(n);
    }
}

void FrameBuffer::release() {
    if (external_) {
        return;
    }
    // Each call must give back a reference that is held: from 0 the unsigned count would wrap to
    // 4294967295 and the buffer would not be parked.
    Ref::release();
    if (count_ == 0) {
        // The pool may delete this object, so no member may be touched after the call.
        FrameBufferPool::getInstance().recycle(this);
    }
}

bgfx::TextureHandle FrameBuffer::getTexture(uint8_t attachment) const {
    if (textureOnly_) {
        return textureHandle_;
    }
    if (!bgfx::isValid(frameBufferHandle_)) {
        return BGFX_INVALID_HANDLE;
    }
    return bgfx::getTexture(frameBufferHandle_, attachment);
}

bool FrameBuffer::isValid() const {
    if (textureOnly_) {
        return bgfx::isValid(textureHandle_);
    }
    return bgfx::isValid(frameBufferHandle_) && bgfx::isValid(getTexture(0));
}

bool FrameBuffer::isDifferent(uint16_t width, uint16_t height, uint32_t format) const {
    return width != width_ || height != height_ || format != options_->format;
}

void FrameBuffer::destroy() {
    if (textureOnly_) {
        destroyIfValid(textureHandle_);
        return;
    }
    // The texture is reached through the frame buffer, so it is fetched before that handle is
    // destroyed and reset. A second call finds both invalid and does nothing.
    const bgfx::TextureHandle texture = getTexture(0);
    if (bgfx::isValid(texture)) {
        bgfx::destroy(texture);
    }
    destroyIfValid(frameBufferHandle_);
}

void FrameBuffer::upload(const void* pixels, uint32_t byteSize, uint16_t width, uint16_t height) {
    const bgfx::TextureHandle texture = getTexture(0);
    if (!bgfx::isValid(texture)) {
        return;
    }
    // makeRef copies nothing. UINT16_MAX as pitch means rows without padding, so byteSize must
    // match: 640 x 480 in BGRA8 is 1228800 bytes.
    bgfx::updateTexture2D(texture, 0, 0, 0, 0, width, height, bgfx::makeRef(pixels, byteSize), UINT16_MAX);
}

}  // namespace fusion
