// NuvikCallback: what the framework reports back to its user. Both operations
// do nothing by default.
#pragma once

#include <cstdint>

namespace nuvik {

class NuvikCallback {
public:
    virtual ~NuvikCallback() = default;
    // A frame delivered by a screenshot of the rendering library.
    virtual void onFrame(const char* fileName, uint32_t width, uint32_t height, uint32_t pitch,
                         const void* data, uint32_t size) {}
    // A fatal report of the rendering library.
    virtual void onFatal(const char* filePath, uint16_t line, uint32_t code, const char* message) {}
};

}  // namespace nuvik
