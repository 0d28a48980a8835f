#include "nuvik/fusion_engine/src/renderer/UniformParameter.h"

#include "nuvik/fusion_engine/src/Handles.h"

namespace fusion {

UniformParameter::~UniformParameter() {
    destroyIfValid(uniform_);
}

}  // namespace fusion
