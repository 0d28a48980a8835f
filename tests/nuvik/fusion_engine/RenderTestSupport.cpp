#include "tests/nuvik/fusion_engine/RenderTestSupport.h"


#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "tests/support/EngineFixture.h"

namespace fusion_test {

namespace {

bool supports(bgfx::RendererType::Enum type) {
    bgfx::RendererType::Enum types[bgfx::RendererType::Count] = {};
    const uint8_t count = bgfx::getSupportedRenderers(bgfx::RendererType::Count, types);
    for (uint8_t i = 0; i < count; ++i) {
        if (types[i] == type) {
            return true;
        }
    }
    return false;
}

}  // namespace

void RenderTest::start(bgfx::RendererType::Enum type, bgfx::CallbackI* callback) {
    if (!supports(type)) {
        GTEST_SKIP() << "renderer " << bgfx::getRendererName(type) << " is not available";
    }
    ResourceManager::getInstance().setReadRoot(lumora_test::resourceDir());
    bgfx::Init init;
    init.type = type;
    init.resolution.width = 64;
    init.resolution.height = 32;
    init.callback = callback;
    ASSERT_TRUE(bgfx::init(init));
    ASSERT_EQ(bgfx::getRendererType(), type);
    started_ = true;
}

void RenderTest::TearDown() {
    if (started_) {
        // Pooled buffers hold bgfx handles, so they have to go while bgfx is still running.
        fusion::FrameBufferPool::getInstance().clear();
        bgfx::frame();
        bgfx::shutdown();
    }
    ResourceManager::getInstance().setReadRoot("");
}

void ScreenShotCallback::screenShot(const char*, uint32_t shotWidth, uint32_t shotHeight, uint32_t pitch,
                                    const void* data, uint32_t size, bool) {
    width = shotWidth;
    height = shotHeight;
    const auto* bytes = static_cast<const uint8_t*>(data);
    pixels_.clear();
    // Rows may be padded, so only shotWidth * 4 bytes of each are kept: at width 64 and pitch 272,
    // 16 bytes are dropped. Copying stops before a row that would run past size.
    for (uint32_t row = 0; row < shotHeight && size_t(row + 1) * pitch <= size; ++row) {
        pixels_.insert(pixels_.end(), bytes + size_t(row) * pitch, bytes + size_t(row) * pitch + size_t(shotWidth) * 4);
    }
}

std::vector<uint8_t> ScreenShotCallback::readBackBuffer() {
    // Cleared first, so that if no shot arrives the result is empty and not an older picture.
    pixels_.clear();
    bgfx::requestScreenShot(BGFX_INVALID_HANDLE, "back buffer");
    bgfx::frame();
    return pixels_;
}

std::vector<uint8_t> patternPixels(uint16_t width, uint16_t height, uint32_t seed) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t& byte : pixels) {
        // The arithmetic wraps modulo 2 to the power 32, so a seed gives the same bytes on every
        // platform. The top byte is used because the low bits of such a sequence repeat after
        // short periods.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return pixels;
}

void uploadPixels(fusion::FrameBuffer& target, const std::vector<uint8_t>& pixels) {
    target.upload(pixels.data(), static_cast<uint32_t>(pixels.size()), target.width(), target.height());
    bgfx::frame();
}

std::vector<uint8_t> readPixels(const fusion::FrameBuffer& source) {
    const uint16_t width = source.width();
    const uint16_t height = source.height();
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 0xcd);
    const bgfx::TextureHandle staging =
        bgfx::createTexture2D(width, height, false, 1, static_cast<bgfx::TextureFormat::Enum>(source.options().format),
                              BGFX_TEXTURE_BLIT_DST | BGFX_TEXTURE_READ_BACK);
    bgfx::blit(3, staging, 0, 0, source.getTexture(0));
    // The copy into pixels happens later, during frame processing, so the vector must not be
    // resized or freed before then.
    bgfx::readTexture(staging, pixels.data(), 0);
    bgfx::frame();
    bgfx::destroy(staging);
    bgfx::frame();
    return pixels;
}

}  // namespace fusion_test
