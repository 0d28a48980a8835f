/*
 * Follows one engine from construction through init to destruction, checking its configuration and
 * the hidden window that lives as long as it does. Construction already creates the window, and
 * init then replaces configuration values and fills in the window handle.
 */
#include "lumora/sdk/src/NuvikEngine.h"

#include <memory>

#include <gtest/gtest.h>

#include "lumora/sdk/src/HiddenWindow.h"
#include "lumora/sdk/src/ResourceDirectory.h"
#include "nuvik/base/src/encrypt/ResourceManager.h"

TEST(NuvikEngineConfigTest, InitOverridesTheConfigurationAndSizesTheWindow) {
    // Both widths come first, then both heights, hence a window of 320 by 180.
    const ImageInfo info{320, 320, 180, 180, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
    auto engine = std::make_unique<lumora::NuvikEngine>(info);
    void* handle = HiddenWindow::getHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(HiddenWindow::clientWidth(), 320u);
    EXPECT_EQ(HiddenWindow::clientHeight(), 180u);
    EXPECT_EQ(engine->config().chainFlags, nuvik::NUVIK_FILTER_CHAIN_FLAG_DISPLAYER);
    EXPECT_EQ(engine->config().platformData.nwh, nullptr);

    // Must precede init, after which the resource manager's read root is expected to equal this
    // directory.
    lumora::setResourceDirectory("/some/resources");
    ASSERT_EQ(engine->init(), LUMORA_OK);
    const nuvik::NuvikUserData& config = engine->config();
    EXPECT_EQ(config.chainFlags, nuvik::NUVIK_FILTER_CHAIN_FLAG_DISPLAYER_TO_FRAMEBUFFER);
    EXPECT_EQ(config.detectInterval, 1u) << "host faces are read on every frame";
    EXPECT_EQ(config.segmentInterval, 6u);
    EXPECT_EQ(config.reservedInterval, 10u);
    EXPECT_EQ(config.recognitionScale, 4.0f);
    EXPECT_EQ(config.reservedFlag, 0u);
    EXPECT_EQ(config.recognizerFlag, 0u);
    EXPECT_EQ(config.handInterval, 3u);
    EXPECT_EQ(config.platformData.nwh, handle);
    // Init keeps the window made by the constructor and does not open another.
    EXPECT_EQ(HiddenWindow::getHandle(), handle);
    EXPECT_EQ(HiddenWindow::clientWidth(), 320u);
    EXPECT_EQ(HiddenWindow::clientHeight(), 180u);
    EXPECT_FALSE(HiddenWindow::isShown());
    EXPECT_EQ(ResourceManager::getInstance().readRoot(), "/some/resources");

    engine.reset();
    EXPECT_EQ(HiddenWindow::getHandle(), nullptr);
    // The resource manager is a singleton that outlives the engine, so the root is reset for later
    // tests.
    ResourceManager::getInstance().setReadRoot("");
}
