/*
 * Keeps one heap record behind a file-level pointer and gives out its address as the window
 * handle. The static getters read through that pointer, while each object holds its own requested
 * size and framed state. The record is freed by destroy or by the next create, not by the end of
 * an object, and a handle taken earlier is invalid after either.
 */
#include "lumora/sdk/src/HiddenWindow.h"

namespace {

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The offscreen surface behind the handle: its window rectangle (equal to the
// client rectangle, there is no frame), style and visibility.
struct Surface {
    Rect rect;
    uint32_t style = 0;
    bool shown = false;
};

// Where a minimised window reports its position.
constexpr int32_t kMinimisedPosition = -32000;

Surface* gSurface = nullptr;
Rect gSavedRect;
uint32_t gSavedStyle = 0;

}  // namespace

HiddenWindow::HiddenWindow(uint32_t width, uint32_t height) {
    create();
    resize(width, height, true);
}

void HiddenWindow::create() {
    delete gSurface;
    gSurface = new Surface{{0, 0, 1280, 720}, kOverlappedStyle, visible_};
}

void HiddenWindow::resize(uint32_t width, uint32_t height, bool keepFrame) {
    width_ = width;
    height_ = height;
    aspect_ = static_cast<float>(width) / static_cast<float>(height);
    // Without a surface the new size and aspect are still kept, but the framed state and the saved
    // values stay as they were.
    if (gSurface == nullptr) {
        return;
    }
    uint32_t style = kPopupStyle;
    Rect position;
    // Saving only from a framed state keeps the popup style out of the saved values. After a
    // framed, an unframed and again a framed resize, the last one brings back the style and
    // position of the first.
    if (framed_) {
        gSavedRect = gSurface->rect;
        gSavedStyle = gSurface->style;
    }
    if (keepFrame) {
        style = gSavedStyle;
        position = gSavedRect;
    }
    gSurface->style = style;
    frameWidth_ = 0;
    frameHeight_ = 0;
    // Only the saved corner is reused; right and bottom follow from the new size.
    int32_t x = position.left;
    int32_t y = position.top;
    // One matching coordinate is enough to move both to 0, so a minimised position is not
    // restored.
    if (x == kMinimisedPosition || y == kMinimisedPosition) {
        x = 0;
        y = 0;
    }
    gSurface->rect = {x, y, x + static_cast<int32_t>(width), y + static_cast<int32_t>(height)};
    gSurface->shown = visible_;
    framed_ = keepFrame;
}

void HiddenWindow::destroy() {
    delete gSurface;
    gSurface = nullptr;
}

void* HiddenWindow::getHandle() {
    return gSurface;
}

uint32_t HiddenWindow::clientWidth() {
    return gSurface != nullptr ? static_cast<uint32_t>(gSurface->rect.right - gSurface->rect.left) : 0;
}

uint32_t HiddenWindow::clientHeight() {
    return gSurface != nullptr ? static_cast<uint32_t>(gSurface->rect.bottom - gSurface->rect.top) : 0;
}

uint32_t HiddenWindow::style() {
    return gSurface != nullptr ? gSurface->style : 0;
}

bool HiddenWindow::isShown() {
    return gSurface != nullptr && gSurface->shown;
}
