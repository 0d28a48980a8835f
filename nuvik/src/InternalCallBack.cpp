/*
 * Turns the rendering layer's callbacks into log lines and calls on the user's callback. fatal()
 * does both, traceVargs() only logs and screenShot() only forwards. With a null user callback the
 * forwarding is dropped and logging goes on.
 */
#include "nuvik/src/InternalCallBack.h"

#include <bx/debug.h>
#include <bx/string.h>
#include <algorithm>
#include <vector>

#include "nuvik/base/src/log/Logger.h"

#define NUVIK_LOG_SOURCE "nuvik/src/InternalCallBack"

namespace nuvik {

void InternalCallBack::fatal(const char* filePath, uint16_t line, bgfx::Fatal::Enum code, const char* str) {
    NUVIK_LOG(LOG_LEVEL_ERROR, 14, "nuvik::InternalCallBack::fatal", "Fatal error: 0x%08x: %s",
              static_cast<uint32_t>(code), str);
    if (userCallback_) {
        userCallback_->onFatal(filePath, line, static_cast<uint32_t>(code), str);
    }
    if (code == bgfx::Fatal::DebugCheck) {
        bx::debugBreak();  // stops only under a debugger; the host goes on otherwise
    }
}

void InternalCallBack::traceVargs(const char* filePath, uint16_t line, const char* format, va_list argList) {
    const char* name = Logger::fileName(filePath);
    char stackText[2048];
    va_list again;
    // The first vsnprintf() uses up argList, so a second pass over a long message needs its own
    // copy.
    va_copy(again, argList);
    const int32_t prefix = bx::snprintf(stackText, sizeof stackText, "%s (%d): ", name, line);
    const int32_t used = std::min<int32_t>(prefix, sizeof stackText - 1);
    const int32_t message = bx::vsnprintf(stackText + used, sizeof stackText - used, format, argList);
    const char* text = stackText;
    std::vector<char> heapText;
    // Both values are the lengths the full text needs. A prefix of 30 and a message of 2018 make
    // 2048 characters, leaving no room for the terminator, hence >=.
    if (prefix >= 0 && message >= 0 && size_t(prefix) + size_t(message) >= sizeof stackText) {
        // Too long for the stack buffer: format prefix and message again in full.
        heapText.resize(size_t(prefix) + size_t(message) + 1);
        bx::snprintf(heapText.data(), prefix + 1, "%s (%d): ", name, line);
        // Starts on the prefix's terminator, so the two parts join into one string.
        bx::vsnprintf(heapText.data() + prefix, message + 1, format, again);
        text = heapText.data();
    }
    va_end(again);
    // Passed as an argument, so percent signs in the text are not read as formats.
    NUVIK_LOG(LOG_LEVEL_DEBUG, 40, "nuvik::InternalCallBack::traceVargs", "%s", text);
}

void InternalCallBack::screenShot(const char* filePath, uint32_t width, uint32_t height, uint32_t pitch,
                                  const void* data, uint32_t size, bool yflip) {
    if (userCallback_) {
        userCallback_->onFrame(filePath, width, height, pitch, data, size);
    }
}

}  // namespace nuvik
