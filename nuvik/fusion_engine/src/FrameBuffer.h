// FrameBuffer: one image on the GPU, either a render target (a bgfx frame
// buffer with one colour attachment) or a plain texture, shared between
// passes by reference count. A pooled frame buffer parks itself in the
// FrameBufferPool when its count reaches zero; an external one (a wrapper of
// an outside texture, or one that an owner keeps for itself) is never counted
// or pooled and is destroyed by its owner. Deleting never destroys the GPU
// objects: call destroy() first. One call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <memory>

#include <bgfx/bgfx.h>

#include "nuvik/fusion_engine/src/Ref.h"
#include "nuvik/fusion_engine/src/TextureOptions.h"

namespace fusion {

class FrameBuffer : public Ref {
public:
    // The frame-buffer kind.
    FrameBuffer(uint16_t width, uint16_t height, const TextureOptions& options, bgfx::FrameBufferHandle handle,
                bool external);
    // The texture kind.
    FrameBuffer(uint16_t width, uint16_t height, const TextureOptions& options, bgfx::TextureHandle handle,
                bool external);
    ~FrameBuffer() override = default;

    // Both do nothing on an external frame buffer; release at zero parks the
    // frame buffer in the pool, which may delete it (see FrameBufferPool::recycle).
    void retain(uint32_t n) override;
    void release() override;

    // The texture kind answers its own texture for every attachment index.
    bgfx::TextureHandle getTexture(uint8_t attachment = 0) const;
    bool isValid() const;
    // True when the size or the format differs; flags, layers and mips are not compared.
    bool isDifferent(uint16_t width, uint16_t height, uint32_t format) const;
    // Destroys the GPU objects and leaves the handles invalid.
    void destroy();
    // Replaces the whole of attachment 0's mip 0 with tightly packed pixels of
    // width x height. The pixels are borrowed: they must stay valid until the
    // next bgfx::frame has returned.
    void upload(const void* pixels, uint32_t byteSize, uint16_t width, uint16_t height);

    uint16_t width() const { return width_; }
    uint16_t height() const { return height_; }
    bgfx::FrameBufferHandle frameBufferHandle() const { return frameBufferHandle_; }
    bgfx::TextureHandle textureHandle() const { return textureHandle_; }
    bool isTextureOnly() const { return textureOnly_; }
    bool isExternal() const { return external_; }
    // An owner that takes a frame buffer from the pool for its own long-term
    // use marks it external, and destroys it itself.
    void setExternal(bool external) { external_ = external; }
    // An external frame buffer that its owner fills whole again before every
    // run of the passes reading it (the engine's uploaded frame): the last
    // pass to read it may draw into it in place.
    void setRefilledEachRun(bool refilled) { refilledEachRun_ = refilled; }
    bool isRefilledEachRun() const { return refilledEachRun_; }
    const TextureOptions& options() const { return *options_; }

private:
    uint16_t width_;
    uint16_t height_;
    bgfx::FrameBufferHandle frameBufferHandle_ = BGFX_INVALID_HANDLE;
    bgfx::TextureHandle textureHandle_ = BGFX_INVALID_HANDLE;
    bool textureOnly_;
    bool external_;
    bool refilledEachRun_ = false;
    std::shared_ptr<TextureOptions> options_;
};

}  // namespace fusion
