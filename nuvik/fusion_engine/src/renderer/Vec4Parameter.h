// Vec4Parameter: one four-float uniform ("u_" + lowerCamelCase).
#pragma once

#include <array>
#include <string>

#include "nuvik/fusion_engine/src/renderer/UniformParameter.h"

namespace fusion {

class Vec4Parameter : public UniformParameter {
public:
    Vec4Parameter(const std::string& name, float x, float y, float z, float w);
    void apply() override;
    // New values for the same uniform.
    void set(float x, float y, float z, float w) { values_ = {x, y, z, w}; }

    const std::array<float, 4>& values() const { return values_; }

private:
    std::array<float, 4> values_;
};

}  // namespace fusion
