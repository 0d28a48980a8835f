// NuvikEngine: the engine behind a handle. It adapts the host's world to the
// framework's: converts the host's pixels into a pooled B,G,R,A working image,
// turns the host's effect list into calls on the framework core, drives the
// core through one frame and converts the result into the host's buffer.
#pragma once

#include <string>
#include <vector>

#include "lumora/sdk/src/RendererBase.h"
#include "nuvik/src/Nuvik.h"
#include "nuvik/src/NuvikCallback.h"
#include "nuvik/src/NuvikUserData.h"

namespace lumora {

class NuvikEngine : public RendererBase {
public:
    explicit NuvikEngine(const ImageInfo& info);
    ~NuvikEngine() override;

    // 0, LUMORA_ERROR_NO_RENDERER or LUMORA_ERROR_INIT_FAILED.
    int init() override;
    // Sizes and formats were checked by the C interface. Before a successful
    // init the frame is only converted through the working image. Returns
    // LUMORA_OK, or LUMORA_ERROR_OUT_OF_MEMORY with out untouched.
    int run(void* out, const void* in, const ImageInfo& info,
            const std::vector<EffectParam>& params) override;

    bool isDirect3D11Supported() const;
    // Consumes the base-category records with a non-zero id and hands the
    // smoothing suite its three values (-1 keeps a value).
    void applySmoothParams(std::vector<EffectParam>& params);
    // Routes the remaining records to the framework core's setters.
    void applyEffectParams(const std::vector<EffectParam>& params);

    nuvik::Nuvik& core() { return core_; }
    const nuvik::NuvikUserData& config() const { return config_; }

private:
    // The framework's user callback: copies a delivered frame into the working image.
    class MyCallback : public nuvik::NuvikCallback {
    public:
        explicit MyCallback(NuvikEngine* engine) : engine_(engine) {}
        void onFrame(const char* fileName, uint32_t width, uint32_t height, uint32_t pitch,
                     const void* data, uint32_t size) override;

    private:
        NuvikEngine* engine_;
    };

    // Declared before the core, which keeps its address: destroyed after it.
    nuvik::NuvikUserData config_;
    nuvik::Nuvik core_;
    MyCallback callback_;
    bool initialised_ = false;
    // Reused every frame so that steady frames allocate nothing.
    std::vector<EffectParam> frameParams_;
    std::string lutName_;
    std::vector<uint8_t> chromaScratch_;
};

}  // namespace lumora
