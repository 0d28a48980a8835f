// Nuvik: the effects framework's front object. The engine holds one by value
// and talks to the framework only through it: start-up, the per-frame input,
// the effect setters, rendering and read-back.
//
// The filter manager, recognizer and filter chain slot in behind these calls;
// until then the core keeps the effect settings it was given and renders
// nothing, so a frame's output is its converted input.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "nuvik/src/NuvikCallback.h"

namespace nuvik {

struct NuvikUserData;

// The smoothing suite's three values: smoothing, skin tone, sharpening.
struct SmoothParams {
    float first = 0.0f;
    float second = 0.0f;
    float third = 0.0f;
};

class Nuvik {
public:
    Nuvik() = default;
    Nuvik(const Nuvik&) = delete;
    Nuvik& operator=(const Nuvik&) = delete;

    bool init(uint32_t rendererType, uint32_t width, uint32_t height, NuvikUserData* config,
              NuvikCallback* userCallback);
    void setResourceRoot(const std::string& root);

    // A value of exactly -1 keeps the current one.
    void setSmoothParams(float first, float second, float third);
    void setLut(const std::string& imagePath, float intensity);
    void setCosmeticStrength(uint32_t id, float value);
    void setReshapeParam(uint32_t id, float value);
    void setMeshItemStrength(uint32_t index, float value);
    void setDisplaySize(uint32_t width, uint32_t height);

    // One frame's four-byte input (format 0 B,G,R,A, 1 R,G,B,A).
    void setRawData(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t format);
    void updateChain();
    void renderTotal();
    // Reads the chain's result into pixels; false (and nothing written) when the
    // chain produced none.
    bool readOutput(uint8_t* pixels);
    void postInit();

    uint64_t frameIndex() const { return frameIndex_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    const SmoothParams& smoothParams() const { return smooth_; }
    const std::string& lutPath() const { return lutPath_; }
    float lutIntensity() const { return lutIntensity_; }
    const std::map<uint32_t, float>& cosmeticStrengths() const { return cosmetic_; }
    const std::map<uint32_t, float>& reshapeParams() const { return reshape_; }
    const std::map<uint32_t, float>& meshItemStrengths() const { return meshItems_; }

private:
    uint64_t frameIndex_ = 0;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    float displayWidth_ = 0.0f;
    float displayHeight_ = 0.0f;
    SmoothParams smooth_;
    std::string lutPath_;
    float lutIntensity_ = 0.0f;
    std::map<uint32_t, float> cosmetic_;
    std::map<uint32_t, float> reshape_;
    std::map<uint32_t, float> meshItems_;
};

}  // namespace nuvik
