// Fixtures of the render-graph tests: the rendering layer started per test on
// Noop (bookkeeping) or OpenGL (pixels), the resource root pointing at the
// packed shaders, and synchronous upload and read-back of frame buffers.
// TearDown empties the frame-buffer pool before the layer shuts down, so
// every test may run in one process with the others.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <vector>

#include <bgfx/bgfx.h>
#include <gtest/gtest.h>

#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "tests/support/SilentCallback.h"

namespace fusion_test {

class RenderTest : public testing::Test {
protected:
    // Starts the layer on type (OpenGL skips the test when EGL is missing),
    // reporting to callback when given.
    void start(bgfx::RendererType::Enum type, bgfx::CallbackI* callback = nullptr);
    void TearDown() override;

    bool started_ = false;
};

class NoopRenderTest : public RenderTest {
protected:
    void SetUp() override { start(bgfx::RendererType::Noop); }
};

class GlRenderTest : public RenderTest {
protected:
    void SetUp() override { start(bgfx::RendererType::OpenGL); }
};

// Receives the layer's screenshots (nothing else); start the layer with it.
class ScreenShotCallback : public lumora_test::SilentCallback {
public:
    void screenShot(const char*, uint32_t width, uint32_t height, uint32_t pitch, const void* data, uint32_t size,
                    bool) override;

    // The back buffer's B,G,R,A bytes (top row first) at the end of a frame.
    std::vector<uint8_t> readBackBuffer();
    uint32_t width = 0;
    uint32_t height = 0;

private:
    std::vector<uint8_t> pixels_;
};

// Tightly packed B,G,R,A bytes of a deterministic pattern.
std::vector<uint8_t> patternPixels(uint16_t width, uint16_t height, uint32_t seed);
// Uploads pixels into the frame buffer and ends a frame, so they are there.
void uploadPixels(fusion::FrameBuffer& target, const std::vector<uint8_t>& pixels);
// Attachment 0's four-byte pixels, through a blit into a read-back texture.
std::vector<uint8_t> readPixels(const fusion::FrameBuffer& source);

}  // namespace fusion_test
