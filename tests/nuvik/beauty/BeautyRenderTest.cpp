/*
 * Draws a frame through one renderer using pooled buffers and reads it back, and resets the shared
 * state that would otherwise reach the next test.
 */
#include "tests/nuvik/beauty/BeautyRenderTest.h"

#include <utility>

#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"

namespace beauty_test {

void BeautyRenderTest::TearDown() {
    fusion_test::GlRenderTest::TearDown();
    // The handle is static and outlives the layer shut down above; left as it was, the next test
    // would take it for a live texture.
    nuvik::sharedDefaultTexture() = BGFX_INVALID_HANDLE;
}

void BeautyRenderTest::useEmptyResourceRoot() {
    ResourceManager::getInstance().setReadRoot("/nonexistent-lumora-resources");
}

std::vector<uint8_t> BeautyRenderTest::renderThrough(fusion::SimpleRenderer& renderer,
                                                     const std::vector<uint8_t>& pixels, uint16_t width,
                                                     uint16_t height, bgfx::TextureFormat::Enum inputFormat) {
    auto& pool = fusion::FrameBufferPool::getInstance();
    fusion::FrameBuffer* input = pool.acquire(width, height, fusion::TextureOptions{inputFormat, 0, 1, 1}, true);
    fusion::FrameBuffer* output = pool.acquire(width, height, bgfx::TextureFormat::BGRA8);
    std::vector<uint8_t> stored = pixels;
    if (inputFormat == bgfx::TextureFormat::RGBA8) {
        // Swapping bytes 0 and 2 keeps the colour the same: B,G,R,A 10,20,30,255 is stored as
        // 30,20,10,255.
        for (size_t i = 0; i < stored.size(); i += 4) std::swap(stored[i], stored[i + 2]);
    }
    fusion_test::uploadPixels(*input, stored);
    renderer.setInput(input);
    renderer.setOutput(output);
    renderer.render();
    fusion::FrameBuffer* result = renderer.getOutput();
    std::vector<uint8_t> out = fusion_test::readPixels(*result);
    // Detached before the release, so the renderer keeps no pointer to a buffer the pool may
    // reuse.
    renderer.setOutput(nullptr);
    result->release();
    input->release();
    return out;
}

}  // namespace beauty_test
