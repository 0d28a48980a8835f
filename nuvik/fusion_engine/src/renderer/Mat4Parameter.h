// Mat4Parameter: one 4x4 matrix uniform (16 floats, copied at construction).
#pragma once

#include <array>
#include <string>

#include "nuvik/fusion_engine/src/renderer/UniformParameter.h"

namespace fusion {

class Mat4Parameter : public UniformParameter {
public:
    Mat4Parameter(const std::string& name, const float matrix[16]);
    void apply() override;
    void set(const float matrix[16]);

private:
    std::array<float, 16> matrix_;
};

}  // namespace fusion
