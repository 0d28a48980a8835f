/*
 * Holds the floats padded to whole vectors and uploads the full block on each apply, so the
 * uniform's vector count is fixed at construction.
 */
#include "nuvik/fusion_engine/src/renderer/ArrayParameter.h"

#include <algorithm>

namespace fusion {

// vec4Count_ must stay declared before values_, whose size is computed from it.
ArrayParameter::ArrayParameter(const std::string& name, const float* values, uint16_t count)
    : UniformParameter(name),
      vec4Count_(static_cast<uint16_t>((uint32_t(count) + 3) / 4)),
      values_(size_t(vec4Count_) * 4, 0.0f) {
    std::copy(values, values + count, values_.begin());
    uniform_ = bgfx::createUniform(name_.c_str(), bgfx::UniformType::Vec4, vec4Count_);
}

bool ArrayParameter::set(const float* values, uint16_t count) {
    // With vec4Count_ 2, counts of 5 to 8 fit; 9 needs three vectors and is refused with the old
    // values kept.
    if ((uint32_t(count) + 3) / 4 != vec4Count_) {
        return false;
    }
    // Zeroing the tail clears leftovers: 5 floats after 8 leave indexes 5 to 7 at zero.
    std::fill(std::copy(values, values + count, values_.begin()), values_.end(), 0.0f);
    return true;
}

void ArrayParameter::apply() {
    bgfx::setUniform(uniform_, values_.data(), vec4Count_);
}

}  // namespace fusion
