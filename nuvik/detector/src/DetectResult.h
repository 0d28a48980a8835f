// DetectResult: the product of one detection. Owned by the detector, which
// makes a new one on every detection and frees the previous one, so a holder
// of the pointer must not use it past the next detection; the face shapes
// themselves are shared and live while a face history holds them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nuvik/detector/src/FaceShape.h"

namespace detector {

struct DetectResult {
    std::vector<std::shared_ptr<FaceShape>> faces;  // one per host record, in array order
    bool hasFaces = false;
    int32_t faceCount = 0;
    float scale = 3.0f;   // the detector sets it to its image scale ratio
    float width = 0.0f;   // detection image size, pixels
    float height = 0.0f;
};

}  // namespace detector
