#include "nuvik/src/Nuvik.h"

#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/src/NuvikUserData.h"

namespace nuvik {

namespace {

void keepOrSet(float& current, float value) {
    if (value != -1.0f) {
        current = value;
    }
}

}  // namespace

bool Nuvik::init(uint32_t rendererType, uint32_t width, uint32_t height, NuvikUserData* config,
                 NuvikCallback* userCallback) {
    if (config != nullptr) {
        clampIntervals(*config);
    }
    width_ = width;
    height_ = height;
    setDisplaySize(width, height);
    return true;
}

void Nuvik::setResourceRoot(const std::string& root) { ResourceManager::getInstance().setReadRoot(root); }

void Nuvik::setSmoothParams(float first, float second, float third) {
    keepOrSet(smooth_.first, first);
    keepOrSet(smooth_.second, second);
    keepOrSet(smooth_.third, third);
}

void Nuvik::setLut(const std::string& imagePath, float intensity) {
    lutPath_ = imagePath;
    lutIntensity_ = intensity;
}

void Nuvik::setCosmeticStrength(uint32_t id, float value) { cosmetic_[id] = value; }

void Nuvik::setReshapeParam(uint32_t id, float value) { reshape_[id] = value; }

void Nuvik::setMeshItemStrength(uint32_t index, float value) { meshItems_[index] = value; }

void Nuvik::setDisplaySize(uint32_t width, uint32_t height) {
    displayWidth_ = static_cast<float>(width);
    displayHeight_ = static_cast<float>(height);
}

void Nuvik::setRawData(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t format) {
    width_ = width;
    height_ = height;
    if (format == 0 || format == 1) {
        ++frameIndex_;
    }
    updateChain();
}

void Nuvik::updateChain() {}

void Nuvik::renderTotal() {}

bool Nuvik::readOutput(uint8_t* pixels) { return false; }

void Nuvik::postInit() {}

}  // namespace nuvik
