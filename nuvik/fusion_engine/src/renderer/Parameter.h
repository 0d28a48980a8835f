// Parameter: one value a pass hands to the rendering layer before its draw.
// Each kind owns the layer objects it needs and pushes its value with
// apply(), which allocates nothing. Host thread only.
#pragma once

namespace fusion {

class Parameter {
public:
    virtual ~Parameter() = default;
    virtual void apply() = 0;
};

}  // namespace fusion
