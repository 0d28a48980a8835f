// FilterManager: between the framework core and the GPU side. Starts the
// rendering layer through a FusionEngine, builds the root filter chain,
// uploads each input frame into the frame buffer the chain reads, schedules
// recognition, routes the effect setters to the chain's members (marking the
// chain when one switches an effect on or off) and reads the chain's result
// back. One call at a time (see EntryGuard.h).
#pragma once

#include <bgfx/bgfx.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nuvik/beauty/src/SkinReference.h"
#include "nuvik/beauty/src/cosmetic/EyeOpening.h"

namespace fusion {
class FrameBuffer;
class FusionEngine;
}  // namespace fusion

namespace nuvik {

class CameraImageRecognizer;
class InternalCallBack;
class RootRenderChain;
struct NuvikUserData;

class FilterManager {
public:
    FilterManager();
    virtual ~FilterManager();
    FilterManager(const FilterManager&) = delete;
    FilterManager& operator=(const FilterManager&) = delete;

    // Start-up, in this order.
    void setRecognizer(std::shared_ptr<CameraImageRecognizer> recognizer) { recognizer_ = std::move(recognizer); }
    bool initFusionEngine(uint32_t rendererType, uint16_t vendorId, uint32_t width, uint32_t height,
                          uint32_t resetFlags, NuvikUserData* config, InternalCallBack* callback);
    bool createFusionEngine(uint32_t rendererType, uint16_t vendorId, uint32_t width, uint32_t height,
                            uint32_t resetFlags, const bgfx::PlatformData* platformData, bgfx::CallbackI* callback);
    void buildRootChain(NuvikUserData* config);
    void setFrameSize(uint32_t width, uint32_t height);
    void setDisplaySize(float width, float height);
    // The core's post-initialisation hook: nothing to do.
    void postInit() {}

    // Per frame. The pixels stay valid until the frame has been rendered; they
    // are uploaded when the chain renders, and only when a member is linked to
    // read them, so a frame without effects costs no GPU work.
    void setInputFrame(const uint8_t* pixels, uint32_t byteSize, uint32_t width, uint32_t height, uint32_t index,
                       uint32_t textureFormat, bool sizeChanged);
    void processYuvFrame(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t rotation, bool mirror);
    void imagePrefixProcess(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t index, uint32_t format);
    void updateChain();
    void render();
    // Reads the chain's result (frame width x height x 4 bytes, B,G,R,A) into
    // destination and answers true; writes nothing and answers false when no
    // member is linked.
    bool GetOutputData(uint8_t* destination);

    // Effect setters; each does nothing while its chain member is absent.
    void setSmoothParams(float first, float second, float third);
    void setLutImage(const std::string& path);
    void setLutIntensity(float intensity);
    void setCosmeticStrength(uint32_t id, float value);
    void setReshapeParam(uint32_t id, float value);
    void setMeshItemStrength(uint32_t index, float value);

    // Bound into chain members by the chain.
    void deliverFaces();
    void prepareReadBuffer();
    void processReadBack();

    // Recognition needs.
    bool hasFeature(uint32_t mask) const;
    bool needsFaceDetection() const;
    bool needsFaceAlignment() const;
    bool needsSegmentation() const;
    bool needsHandGesture() const { return false; }
    bool needsRecognition() const {
        return needsFaceDetection() || needsFaceAlignment() || needsSegmentation() || needsHandGesture();
    }

    void release();

    const std::shared_ptr<RootRenderChain>& chain() const { return chain_; }
    fusion::FusionEngine* fusionEngine() const { return fusionEngine_.get(); }
    const std::shared_ptr<CameraImageRecognizer>& recognizer() const { return recognizer_; }
    fusion::FrameBuffer* inputFrameBuffer() const { return inputFrameBuffer_; }
    bgfx::TextureHandle readBackTexture() const { return readBackTexture_; }
    uint32_t frameIndex() const { return frameIndex_; }
    uint32_t detectSkips() const { return detectSkips_; }
    uint32_t segmentSkips() const { return segmentSkips_; }

private:
    bool chainFlag(uint32_t flag) const;
    void forgetChainResult(const fusion::FrameBuffer* input);
    void destroyInputFrameBuffer();
    void destroyPlaneFrameBuffers();
    // Measures the tracked faces' skin on a frame of four-byte pixels (red at
    // byte redIndex) for the smoothing suite, while an effect that judges
    // skin is on (the suite, deep smoothing, wrinkles); forgets it otherwise.
    // Beside the skin, whether the faces' eyes show open, for eye brightening.
    void measureSkin(const uint8_t* pixels, uint32_t width, uint32_t height, int redIndex);

    std::shared_ptr<CameraImageRecognizer> recognizer_;
    InternalCallBack* internalCallback_ = nullptr;  // not owned
    NuvikUserData* config_ = nullptr;               // not owned
    std::shared_ptr<RootRenderChain> chain_;
    std::shared_ptr<fusion::FusionEngine> fusionEngine_;
    std::vector<uint8_t> readBuffer_;  // the "readTexture" node's pixels
    SkinReference skin_;
    EyeOpenings eyes_;  // the faces' eyes, judged beside their skin
    std::vector<SkinFace> skinFaces_;     // measureSkin's list, kept across frames
    std::vector<SkinPatch> skinPatches_;  // and what it measured
    fusion::FrameBuffer* inputFrameBuffer_ = nullptr;  // external: never counted or pooled
    std::vector<fusion::FrameBuffer*> planeFrameBuffers_;
    bgfx::TextureHandle inputTexture_ = BGFX_INVALID_HANDLE;
    uint32_t frameWidth_ = 0;
    uint32_t frameHeight_ = 0;
    uint32_t frameIndex_ = 0;
    uint32_t segmentSkips_ = 0;
    uint32_t detectSkips_ = 0;
    uint32_t handInterval_ = 3;
    bgfx::TextureHandle readBackTexture_ = BGFX_INVALID_HANDLE;
    // The frame waiting for its upload into the input frame buffer.
    struct PendingUpload {
        const uint8_t* pixels = nullptr;
        uint32_t byteSize = 0;
        uint32_t width = 0;
        uint32_t height = 0;
    } pendingUpload_;
};

}  // namespace nuvik
