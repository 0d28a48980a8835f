#include "nuvik/src/Nuvik.h"

#include <bgfx/bgfx.h>

#include "libs/time/src/TimeTrace.h"
#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/base/src/image/ImagePool.h"
#include "nuvik/base/src/log/Logger.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/Handles.h"
#include "nuvik/src/CameraImageRecognizer.h"
#include "nuvik/src/FilterManager.h"
#include "nuvik/src/InternalCallBack.h"
#include "nuvik/src/NuvikUserData.h"
#include "nuvik/src/export/PerformanceMonitor.h"

#define NUVIK_LOG_SOURCE "nuvik/src/Nuvik"

namespace nuvik {

Nuvik::Nuvik() : performanceMonitor_(std::make_shared<PerformanceMonitor>()) {}

Nuvik::~Nuvik() {
    // shutdown() clears layerStarted_, so an earlier explicit call is not repeated here.
    if (layerStarted_) {
        shutdown();
    }
    // Still set only when init() stopped before the layer started; shutdown() leaves null, and
    // deleting null does nothing.
    delete internalCallback_;
    performanceMonitor_.reset();
    filterManager_.reset();
    recognizer_.reset();
}

bool Nuvik::init(uint32_t rendererType, uint32_t width, uint32_t height, NuvikUserData* config,
                 NuvikCallback* userCallback) {
    timeutil::TimeTrace initTrace("initNuvik", true);
    initTrace.start();
    width_ = width;
    height_ = height;
    if (userCallback) {
        // The rendering layer calls into this object, so it has to outlive bgfx::shutdown().
        internalCallback_ = new InternalCallBack(userCallback);
    }
    if (!config) {
        // The filter manager does not exist yet, so later setters and frames are ignored.
        NUVIK_LOG(LOG_LEVEL_ERROR, 114, "nuvik::Nuvik::init", "FATAL ERROR init sdk  NuvikUserData can't not be null");
        return false;
    }
    // The scheduler divides by the intervals.
    clampIntervals(*config);
    performanceMonitor_->setSize(width, height);
    performanceMonitor_->setStatisticsEnabled(config->timingStatistics);
    performanceMonitor_->setConfig(config);
    timeutil::startStatistics();

    timeutil::TimeTrace recognizerTrace("initCameraImageRecognizer", true);
    recognizerTrace.start();
    recognizer_ = std::make_shared<CameraImageRecognizer>();
    recognizer_->init(*config);
    recognizerTrace.stop();

    filterManager_ = std::make_shared<FilterManager>();
    filterManager_->setRecognizer(recognizer_);
    layerStarted_ = true;
    if (!filterManager_->initFusionEngine(rendererType, 0, width, height, BGFX_RESET_FLIP_AFTER_RENDER, config,
                                          internalCallback_)) {
        return false;
    }
    // The manager does not own config, so the caller's object has to outlive it.
    filterManager_->buildRootChain(config);
    filterManager_->setFrameSize(width, height);
    filterManager_->setDisplaySize(static_cast<float>(width), static_cast<float>(height));
    initTrace.stop();
    return true;
}

void Nuvik::setResourceRoot(const std::string& root) {
    ResourceManager& resources = ResourceManager::getInstance();
    if (resources.readRoot() != root) {
        resources.setReadRoot(root);
    }
}

void Nuvik::setWriteRoot(const std::string& root) {
    ResourceManager& resources = ResourceManager::getInstance();
    if (resources.writeRoot() != root) {
        resources.setWriteRoot(root);
    }
}

void Nuvik::setSmoothParams(float first, float second, float third) {
    if (filterManager_) filterManager_->setSmoothParams(first, second, third);
}

void Nuvik::setLut(const std::string& imagePath, float intensity) {
    if (!filterManager_) return;
    filterManager_->setLutImage(imagePath);
    filterManager_->setLutIntensity(intensity);
}

void Nuvik::setCosmeticStrength(uint32_t id, float value) {
    if (filterManager_) filterManager_->setCosmeticStrength(id, value);
}

void Nuvik::setReshapeParam(uint32_t id, float value) {
    if (filterManager_) filterManager_->setReshapeParam(id, value);
}

void Nuvik::setMeshItemStrength(uint32_t index, float value) {
    if (filterManager_) filterManager_->setMeshItemStrength(index, value);
}

void Nuvik::setDisplaySize(uint32_t width, uint32_t height) {
    if (filterManager_) filterManager_->setDisplaySize(static_cast<float>(width), static_cast<float>(height));
}

void Nuvik::updateFrameSize(uint32_t width, uint32_t height) {
    // Judged afresh for each frame, so it is true only for the first one of a new size. After a
    // start at 1280x720, a 1280x720 frame gives false, the first 1920x1080 frame true and the next
    // one false.
    sizeChanged_ = width != width_ || height != height_;
    if (sizeChanged_) {
        // The first frame of the start-up size resets nothing; later sizes
        // reset the back buffer without the start-up reset flag.
        if (width_ != 0) {
            bgfx::reset(width, height, BGFX_RESET_NONE, bgfx::TextureFormat::Count);
            // Memory follows the current size: what is parked was made for an
            // earlier size and would otherwise stay for the engine's life.
            fusion::FrameBufferPool::getInstance().clear();
            nuimg::purgeImagePool();
        }
        performanceMonitor_->setSize(width, height);
    }
    // Stored only now, because the comparison and the zero test above need the previous size.
    width_ = width;
    height_ = height;
    filterManager_->setFrameSize(width, height);
}

void Nuvik::setRawData(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t format, uint32_t rotation,
                       bool mirror) {
    if (!filterManager_) return;
    static timeutil::TimeTrace trace("inputSetRawData", true);
    trace.startCount();
    updateFrameSize(width, height);
    switch (format) {
    case RAW_BGRA:
    case RAW_RGBA:
        // Four bytes per pixel with no row padding: 640x480 gives 1228800 bytes.
        filterManager_->setInputFrame(pixels, width * height * 4, width, height, static_cast<uint32_t>(frameIndex_),
                                      format == RAW_BGRA ? bgfx::TextureFormat::BGRA8 : bgfx::TextureFormat::RGBA8,
                                      sizeChanged_);
        // Only these packed frames advance the index; YUV frames and rejected formats leave it.
        ++frameIndex_;
        break;
    case RAW_YUV_PLANAR:
        filterManager_->processYuvFrame(pixels, width, height, rotation, mirror);
        break;
    default:
        // The new size has already been taken over, and the chain is still updated below.
        NUVIK_LOG(LOG_LEVEL_ERROR, 178, "nuvik::Nuvik::setRawData", "unsupport image format");
        break;
    }
    updateChain();
    trace.endCount(100);
}

void Nuvik::updateChain() {
    if (filterManager_) filterManager_->updateChain();
}

void Nuvik::renderTotal() {
    if (!filterManager_) return;
    static timeutil::TimeTrace trace("renderTotal", true);
    trace.startCount();
    filterManager_->render();
    trace.endCount(100);
    performanceMonitor_->tick();
}

bool Nuvik::readOutput(uint8_t* pixels) {
    return filterManager_ && filterManager_->GetOutputData(pixels);
}

void Nuvik::postInit() {
    if (filterManager_) filterManager_->postInit();
}

void Nuvik::shutdown() {
    bgfx::frame();
    filterManager_.reset();
    fusion::FrameBufferPool::getInstance().clear();
    bgfx::TextureHandle& defaultTexture = sharedDefaultTexture();
    fusion::destroyIfValid(defaultTexture);
    nuimg::purgeImagePool();
    bgfx::shutdown();
    layerStarted_ = false;
    delete internalCallback_;
    internalCallback_ = nullptr;
    performanceMonitor_->stop();
    NUVIK_LOG(LOG_LEVEL_INFO, 47, "nuvik::Nuvik::shutdown", "shutdown");
}

}  // namespace nuvik
