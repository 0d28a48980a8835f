// FaceShape: one face of one detection, shared by pointer between the detection
// result and the face histories that hold it.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "nuvik/detector/src/FaceShapePoint.h"

namespace detector {

// Keys of FaceShape::shapes.
enum FaceShapeKey : int32_t {
    SHAPE_95 = 0,
    SHAPE_165 = 1,
};

struct FaceShape {
    FaceShape() : shapes(8) { shapes.max_load_factor(1.0f); }

    // The set under key, or null when the shape does not hold it.
    const FaceShapePoint* find(int32_t key) const {
        auto it = shapes.find(key);
        return it == shapes.end() ? nullptr : it->second.get();
    }

    std::unordered_map<int32_t, std::shared_ptr<FaceShapePoint>> shapes;
    float score = 0.0f;  // mean of the host's 94 visibilities
    float pitch = 0.0f;  // degrees, the host's angles negated
    float yaw = 0.0f;
    float roll = 0.0f;
    float x = 0.0f;      // the host's box, detection-image pixels
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    int32_t faceId = 0;
};

}  // namespace detector
