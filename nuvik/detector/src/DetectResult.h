// DetectResult: the product of one detection. Owned by the detector, which
// empties and refills it on every detection, so a holder of the pointer must
// not use its contents past the next detection; the face shapes themselves
// are shared and live while a face history holds them.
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

    // As a new result, the face vector's capacity kept.
    void clear() {
        std::vector<std::shared_ptr<FaceShape>> kept = std::move(faces);
        kept.clear();
        *this = DetectResult{};
        faces = std::move(kept);
    }
};

}  // namespace detector
