// MVPRenderer: the optional input conversion at the head of the chain
// (rotation, mirroring, planar input). The chain links it only with the MVP
// chain flag, which the engine does not set; until its transform pass is built
// it keeps its viewport and asks for the rotated output size.
#pragma once

#include <cstdint>
#include <string>

#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"

namespace fusion {

class MVPRenderer : public SimpleRenderer {
public:
    using SimpleRenderer::SimpleRenderer;

    void setViewport(uint32_t width, uint32_t height, int32_t rotation, bool mirror) {
        rotation_ = rotation;
        mirror_ = mirror;
        const bool quarterTurn = rotation == 90 || rotation == 270;
        setOutputSize(quarterTurn ? height : width, quarterTurn ? width : height);
    }

private:
    int32_t rotation_ = 0;
    bool mirror_ = false;
};

}  // namespace fusion
