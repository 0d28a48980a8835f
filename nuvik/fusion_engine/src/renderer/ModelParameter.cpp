#include "nuvik/fusion_engine/src/renderer/ModelParameter.h"

#include <algorithm>

#include <bgfx/bgfx.h>

namespace fusion {

ModelParameter::ModelParameter(const float model[16]) {
    set(model);
}

void ModelParameter::set(const float model[16]) {
    std::copy(model, model + 16, model_.begin());
}

void ModelParameter::apply() {
    bgfx::setTransform(model_.data(), 1);
}

}  // namespace fusion
