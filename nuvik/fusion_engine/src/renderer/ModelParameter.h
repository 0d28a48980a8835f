// ModelParameter: the draw's model transform (16 floats, copied).
#pragma once

#include <array>

#include "nuvik/fusion_engine/src/renderer/Parameter.h"

namespace fusion {

class ModelParameter : public Parameter {
public:
    explicit ModelParameter(const float model[16]);
    void set(const float model[16]);
    void apply() override;

private:
    std::array<float, 16> model_;
};

}  // namespace fusion
