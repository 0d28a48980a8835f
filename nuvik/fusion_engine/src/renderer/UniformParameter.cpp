/*
 * Destroys the uniform handle if a derived parameter has created one.
 */
#include "nuvik/fusion_engine/src/renderer/UniformParameter.h"

namespace fusion {

UniformParameter::~UniformParameter() {
    if (bgfx::isValid(uniform_)) {
        bgfx::destroy(uniform_);
    }
}

}  // namespace fusion
