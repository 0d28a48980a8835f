// A receiver of the rendering layer's reports that ignores them all; test
// callbacks derive from it and override what they look at.
#pragma once

#include <bgfx/bgfx.h>

#include <cstdarg>
#include <cstdint>

namespace lumora_test {

class SilentCallback : public bgfx::CallbackI {
public:
    void fatal(const char*, uint16_t, bgfx::Fatal::Enum, const char*) override {}
    void traceVargs(const char*, uint16_t, const char*, va_list) override {}
    void profilerBegin(const char*, uint32_t, const char*, uint16_t) override {}
    void profilerBeginLiteral(const char*, uint32_t, const char*, uint16_t) override {}
    void profilerEnd() override {}
    uint32_t cacheReadSize(uint64_t) override { return 0; }
    bool cacheRead(uint64_t, void*, uint32_t) override { return false; }
    void cacheWrite(uint64_t, const void*, uint32_t) override {}
    void screenShot(const char*, uint32_t, uint32_t, uint32_t, const void*, uint32_t, bool) override {}
    void captureBegin(uint32_t, uint32_t, uint32_t, bgfx::TextureFormat::Enum, bool) override {}
    void captureEnd() override {}
    void captureFrame(const void*, uint32_t) override {}
};

}  // namespace lumora_test
