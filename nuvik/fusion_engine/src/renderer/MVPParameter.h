// MVPParameter: the draw's model transform and its view's view and
// projection matrices (16 floats each, copied).
#pragma once

#include <array>
#include <cstdint>

#include <bgfx/bgfx.h>

#include "nuvik/fusion_engine/src/renderer/Parameter.h"

namespace fusion {

class MVPParameter : public Parameter {
public:
    MVPParameter(bgfx::ViewId viewId, const float model[16], const float view[16], const float projection[16]);
    void apply() override;

private:
    std::array<float, 16> model_;
    std::array<float, 16> viewMatrix_;
    std::array<float, 16> projection_;
    bgfx::ViewId viewId_;
};

}  // namespace fusion
