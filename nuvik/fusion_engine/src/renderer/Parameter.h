// Parameter: one value a pass hands to the rendering layer before its draw.
// Each kind owns the layer objects it needs and pushes its value with
// apply(), which allocates nothing. One call at a time (see EntryGuard.h).
#pragma once

namespace fusion {

class Parameter {
public:
    virtual ~Parameter() = default;
    virtual void apply() = 0;
};

}  // namespace fusion
