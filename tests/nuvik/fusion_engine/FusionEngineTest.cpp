#include <gtest/gtest.h>

#include <bgfx/bgfx.h>

#include "nuvik/fusion_engine/src/FusionEngine.h"

namespace fusion {
namespace {

TEST(FusionEngineTest, AnswersWhetherTheRunningRendererIsTheOneAskedFor) {
    bgfx::PlatformData empty;
    FusionEngine first;
    ASSERT_TRUE(first.init(bgfx::RendererType::OpenGL, 0, 64, 48, BGFX_RESET_FLIP_AFTER_RENDER, &empty, nullptr));
    EXPECT_EQ(first.rendererType, uint32_t(bgfx::RendererType::OpenGL));
    // A second start finds the layer running: the same renderer answers true,
    // another one false, and the layer keeps running as it was.
    FusionEngine second;
    EXPECT_TRUE(second.init(bgfx::RendererType::OpenGL, 0, 32, 16, 0, nullptr, nullptr));
    FusionEngine other;
    EXPECT_FALSE(other.init(bgfx::RendererType::Direct3D11, 0, 64, 48, 0, nullptr, nullptr));
    EXPECT_EQ(bgfx::getRendererType(), bgfx::RendererType::OpenGL);
    bgfx::shutdown();
}

}  // namespace
}  // namespace fusion
