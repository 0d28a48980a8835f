// A pass of the face reshaping's displacement maps. Displacements add up, so
// every slider and item pass of a frame draws its own share into one target
// with additive blending: the passes neither read the map so far nor copy it
// between targets, and they run together in one view.
#pragma once

#include <string>

#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"

namespace nuvik {

class DisplacementMapPass : public fusion::SimpleRenderer {
public:
    DisplacementMapPass(fusion::FusionEngine* engine, const std::string& name, const std::string& vertexShader,
                        const std::string& fragmentShader, bgfx::ViewId view)
        : fusion::SimpleRenderer(engine, name, vertexShader, fragmentShader, view) {
        state_ = (state_ & ~(BGFX_STATE_BLEND_MASK | BGFX_STATE_BLEND_EQUATION_MASK)) |
                 BGFX_STATE_BLEND_FUNC(BGFX_STATE_BLEND_ONE, BGFX_STATE_BLEND_ONE) | BGFX_STATE_BLEND_EQUATION_ADD;
    }
};

}  // namespace nuvik
