// DetectorConfig: what the detector's init receives; both directories are the
// resource root joined to the configured model directories. Nothing opens them.
#pragma once

#include <string>

namespace detector {

struct DetectorConfig {
    std::string trackerModelDir;
    std::string alignmentModelDir;
};

}  // namespace detector
