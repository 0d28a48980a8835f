#include "nuvik/fusion_engine/src/renderer/MVPRenderer.h"

#include <bx/math.h>

#include "nuvik/base/src/MathConstants.h"

namespace fusion {

MVPRenderer::MVPRenderer(FusionEngine* engine, const std::string& name, const std::string& vertexShader,
                         const std::string& fragmentShader, bgfx::ViewId view)
    : SimpleRenderer(engine, name, vertexShader, fragmentShader, view) {}

bool MVPRenderer::init() {
    SimpleRenderer::init();
    makeIdentity(model_);
    makeIdentity(viewMatrix_);
    makeIdentity(projection_);
    return true;
}

void MVPRenderer::setViewport(uint32_t width, uint32_t height, int32_t rotation, bool mirror) {
    rotation_ = rotation;
    mirror_ = mirror;
    const bool homogeneousDepth = bgfx::getCaps() != nullptr && bgfx::getCaps()->homogeneousDepth;
    bx::mtxOrtho(projection_, mirror ? 1.0f : -1.0f, mirror ? -1.0f : 1.0f, -1.0f, 1.0f, 0.0f, 1000.0f, 0.0f,
                 homogeneousDepth, bx::Handedness::Left);
    const double radians = double(rotation) * kPi<double> / 180.0;
    bx::mtxRotateZ(model_, static_cast<float>(radians));
    const bool quarterTurn = rotation == 90 || rotation == 270;
    setOutputSize(quarterTurn ? height : width, quarterTurn ? width : height);
}

void MVPRenderer::render() {
    setMVP(model_, viewMatrix_, projection_);
    SimpleRenderer::render();
}

}  // namespace fusion
