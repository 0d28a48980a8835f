/*
 * Uploads a private copy of the matrix to a uniform created once, at construction.
 */
#include "nuvik/fusion_engine/src/renderer/Mat4Parameter.h"

#include <algorithm>

namespace fusion {

Mat4Parameter::Mat4Parameter(const std::string& name, const float matrix[16]) : UniformParameter(name) {
    std::copy(matrix, matrix + 16, matrix_.begin());
    uniform_ = bgfx::createUniform(name_.c_str(), bgfx::UniformType::Mat4, 1);
}

// Changes only the copy; the uniform sees the new matrix at the next apply.
void Mat4Parameter::set(const float matrix[16]) { std::copy(matrix, matrix + 16, matrix_.begin()); }

void Mat4Parameter::apply() {
    bgfx::setUniform(uniform_, matrix_.data(), 1);
}

}  // namespace fusion
