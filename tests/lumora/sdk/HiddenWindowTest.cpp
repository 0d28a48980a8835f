/*
 * Takes the hidden window through construction, resizing and destruction, comparing the object's
 * own size with what the static getters report for the native window.
 */
#include "lumora/sdk/src/HiddenWindow.h"

#include <gtest/gtest.h>

TEST(HiddenWindowTest, ClientAreaFollowsEveryResizeAndStaysHidden) {
    HiddenWindow window(640, 360);
    void* handle = HiddenWindow::getHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(window.framed());
    EXPECT_FALSE(HiddenWindow::isShown());
    // The first resize applied the style saved at load time: none.
    EXPECT_EQ(HiddenWindow::style(), 0u);

    // The same window goes through the rows in order, so the popup style of the third must be
    // taken back by the fourth, and the handle must survive each change.
    struct Case {
        uint32_t width;
        uint32_t height;
        bool keepFrame;
        uint32_t style;
    } cases[] = {
        {640, 360, true, 0u},  // the engine's init resizes to the same frame
        {1920, 1080, true, 0u},
        {3, 7, false, HiddenWindow::kPopupStyle},
        {100, 50, true, 0u},
    };
    for (const Case& c : cases) {
        window.resize(c.width, c.height, c.keepFrame);
        EXPECT_EQ(HiddenWindow::getHandle(), handle);
        EXPECT_EQ(HiddenWindow::clientWidth(), c.width);
        EXPECT_EQ(HiddenWindow::clientHeight(), c.height);
        EXPECT_EQ(window.width(), c.width);
        EXPECT_EQ(window.height(), c.height);
        EXPECT_EQ(window.frameWidth(), 0u);
        EXPECT_EQ(window.frameHeight(), 0u);
        // Both sides are cast before dividing; as integers, 3 / 7 would be 0.
        EXPECT_FLOAT_EQ(window.aspect(), static_cast<float>(c.width) / static_cast<float>(c.height));
        EXPECT_EQ(window.framed(), c.keepFrame);
        EXPECT_EQ(HiddenWindow::style(), c.style);
        EXPECT_FALSE(HiddenWindow::isShown());
    }
    window.destroy();
    EXPECT_EQ(HiddenWindow::getHandle(), nullptr);
    EXPECT_EQ(HiddenWindow::clientWidth(), 0u);
}

TEST(HiddenWindowTest, CreateStartsAt1280By720) {
    // The 8 by 8 given here does not last: create() brings its own size, and the overlapped style
    // instead of the empty one that the other test finds after construction.
    HiddenWindow window(8, 8);
    window.create();
    EXPECT_EQ(HiddenWindow::clientWidth(), 1280u);
    EXPECT_EQ(HiddenWindow::clientHeight(), 720u);
    EXPECT_EQ(HiddenWindow::style(), HiddenWindow::kOverlappedStyle);
    window.destroy();
}
