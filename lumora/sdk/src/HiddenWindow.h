// HiddenWindow: the engine's never-shown native window for the rendering
// layer's platform data. There is no window system here and the rendering
// layer draws headless into its own back buffer, so the window is a small
// offscreen surface record of ours: it has a client rectangle and a style,
// and its address is the native handle. The handle and the rectangle and
// style saved between resizes are process-wide: one engine (one window)
// exists at a time. One call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>

class HiddenWindow {
public:
    // Window style values the surface records (it draws no frame for either).
    static constexpr uint32_t kOverlappedStyle = 0x00CF0000u;  // at creation
    static constexpr uint32_t kPopupStyle = 0x80080000u;       // resize without keepFrame

    // create, then resize(width, height, true).
    HiddenWindow(uint32_t width, uint32_t height);
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;

    // Makes the process-wide surface at (0, 0) with a 1280 x 720 client area,
    // replacing (and freeing) an earlier one.
    void create();
    // Sizes the client area to exactly width x height. With keepFrame the
    // style and position saved by the previous framed resize are applied
    // (style 0 and (0, 0) before the first); without it the surface takes the
    // popup style at (0, 0).
    void resize(uint32_t width, uint32_t height, bool keepFrame);
    // Frees the process-wide surface; the handle becomes null.
    void destroy();

    // The process-wide handle: non-null from create to destroy.
    static void* getHandle();
    // The current surface's client size, style and visibility; 0 without a surface.
    static uint32_t clientWidth();
    static uint32_t clientHeight();
    static uint32_t style();
    static bool isShown();

    bool framed() const { return framed_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    uint32_t frameWidth() const { return frameWidth_; }
    uint32_t frameHeight() const { return frameHeight_; }
    float aspect() const { return aspect_; }

private:
    bool visible_ = false;  // nothing sets it: the window is never shown
    bool framed_ = false;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t frameWidth_ = 0;
    uint32_t frameHeight_ = 0;
    float aspect_ = 0.0f;
};
