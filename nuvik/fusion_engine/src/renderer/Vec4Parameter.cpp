/*
 * Creates the uniform at construction and uploads the stored values on each apply, so set needs no
 * bgfx call.
 */
#include "nuvik/fusion_engine/src/renderer/Vec4Parameter.h"

namespace fusion {

Vec4Parameter::Vec4Parameter(const std::string& name, float x, float y, float z, float w)
    : UniformParameter(name), values_{x, y, z, w} {
    uniform_ = bgfx::createUniform(name_.c_str(), bgfx::UniformType::Vec4, 1);
}

void Vec4Parameter::apply() {
    bgfx::setUniform(uniform_, values_.data(), 1);
}

}  // namespace fusion
