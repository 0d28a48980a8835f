// ArrayParameter: a uniform array of (count + 3) / 4 four-float vectors
// holding count floats; the rest of the last vector is zero.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nuvik/fusion_engine/src/renderer/UniformParameter.h"

namespace fusion {

class ArrayParameter : public UniformParameter {
public:
    ArrayParameter(const std::string& name, const float* values, uint16_t count);
    void apply() override;
    // New values for the same uniform; false when they need another vector
    // count, which only a new uniform can hold.
    bool set(const float* values, uint16_t count);

    uint16_t vec4Count() const { return vec4Count_; }
    const std::vector<float>& values() const { return values_; }

private:
    uint16_t vec4Count_;
    std::vector<float> values_;
};

}  // namespace fusion
