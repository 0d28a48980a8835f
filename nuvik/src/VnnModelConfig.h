// VnnModelConfig: the model paths handed to the neural-network hooks; built by
// the recognizer from the configuration, each path the resource root joined to
// the configured directory without a separator. Nothing opens them.
#pragma once

#include <cstdint>
#include <string>

namespace vnn {

struct VnnModelConfig {
    uint32_t capabilityArg = 0;  // not read
    std::string segmentModelPath;
    std::string handModelPath;
};

}  // namespace vnn
