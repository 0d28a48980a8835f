// Nuvik: the effects framework's front object. The engine holds one by value
// and talks to the framework only through it. The core owns the recognizer,
// the filter manager, the performance monitor and the rendering layer's
// callback bridge; it starts them in a fixed order, forwards the engine's
// per-frame calls to the filter manager, follows the frame size and counts
// frames. Destroying a started core shuts the rendering layer down, so that
// no callback into a destroyed engine stays installed. One call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "nuvik/src/NuvikCallback.h"

namespace nuvik {

class CameraImageRecognizer;
class FilterManager;
class InternalCallBack;
class PerformanceMonitor;
struct NuvikUserData;

class Nuvik {
public:
    // Input formats of setRawData.
    enum RawFormat : uint32_t {
        RAW_BGRA = 0,
        RAW_RGBA = 1,
        RAW_YUV_PLANAR = 2,
    };

    Nuvik();
    ~Nuvik();
    Nuvik(const Nuvik&) = delete;
    Nuvik& operator=(const Nuvik&) = delete;

    // Starts the framework; config must outlive the core.
    bool init(uint32_t rendererType, uint32_t width, uint32_t height, NuvikUserData* config,
              NuvikCallback* userCallback);
    void setResourceRoot(const std::string& root);
    void setWriteRoot(const std::string& root);

    // A value of exactly -1 keeps the current one.
    void setSmoothParams(float first, float second, float third);
    void setLut(const std::string& imagePath, float intensity);
    void setCosmeticStrength(uint32_t id, float value);
    void setReshapeParam(uint32_t id, float value);
    void setMeshItemStrength(uint32_t index, float value);
    void setDisplaySize(uint32_t width, uint32_t height);

    // One frame's input; rotation and mirror apply to the planar format only.
    // The pixels stay valid until the frame has been rendered.
    void setRawData(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t format,
                    uint32_t rotation = 0, bool mirror = false);
    void updateChain();
    void renderTotal();
    // Reads the chain's result into pixels (width x height x 4, B,G,R,A);
    // nothing is written, and the answer is false, when no effect is linked.
    bool readOutput(uint8_t* pixels);
    void postInit();
    // Releases the framework and shuts the rendering layer down.
    void shutdown();

    FilterManager* filterManager() const { return filterManager_.get(); }
    uint64_t frameIndex() const { return frameIndex_; }
    bool sizeChanged() const { return sizeChanged_; }

private:
    void updateFrameSize(uint32_t width, uint32_t height);

    std::shared_ptr<CameraImageRecognizer> recognizer_;
    InternalCallBack* internalCallback_ = nullptr;  // owned; freed by shutdown
    std::shared_ptr<FilterManager> filterManager_;
    std::shared_ptr<PerformanceMonitor> performanceMonitor_;
    uint64_t frameIndex_ = 0;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    bool sizeChanged_ = false;
    bool layerStarted_ = false;
};

}  // namespace nuvik
