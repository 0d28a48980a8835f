// MVPRenderer: the optional input conversion at the head of the chain. It
// draws its inputs (one image, or the Y, U, V planes of a planar frame) into
// the working image through a model, view and projection transform: the model
// turns the image by the viewport's rotation, the projection flips x for a
// mirrored viewport. A quarter turn swaps the output's width and height. The
// chain links it only with the MVP chain flag, which the engine does not set.
#pragma once

#include <cstdint>
#include <string>

#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"

namespace fusion {

class MVPRenderer : public SimpleRenderer {
public:
    MVPRenderer(FusionEngine* engine, const std::string& name, const std::string& vertexShader,
                const std::string& fragmentShader, bgfx::ViewId view);

    // The base init, then identity transforms; true whatever the base answered.
    bool init() override;
    // Rotation in degrees, clockwise in the output image; mirror then flips
    // left and right. Asks for a height x width output at 90 and 270 degrees.
    void setViewport(uint32_t width, uint32_t height, int32_t rotation, bool mirror);
    void render() override;

    int32_t rotation() const { return rotation_; }
    bool mirror() const { return mirror_; }

private:
    int32_t rotation_ = 0;
    bool mirror_ = false;
    float viewMatrix_[16] = {};
    float projection_[16] = {};
    float model_[16] = {};
};

}  // namespace fusion
