/*
 * Pushes the matrices from its own copies, so the caller's arrays may change after construction.
 */
#include "nuvik/fusion_engine/src/renderer/MVPParameter.h"

#include <algorithm>

namespace fusion {

MVPParameter::MVPParameter(bgfx::ViewId viewId, const float model[16], const float view[16],
                           const float projection[16])
    : viewId_(viewId) {
    std::copy(model, model + 16, model_.begin());
    std::copy(view, view + 16, viewMatrix_.begin());
    std::copy(projection, projection + 16, projection_.begin());
}

void MVPParameter::apply() {
    // The model transform belongs to the next submitted draw, while view and projection hold for
    // the whole view and so for its other draws in that frame.
    bgfx::setTransform(model_.data(), 1);
    bgfx::setViewTransform(viewId_, viewMatrix_.data(), projection_.data());
}

}  // namespace fusion
