// Faces for the reshaping tests: the bundled photo's real landmarks built into
// face histories, in pixels of a detection image of a chosen size, optionally
// shifted (a second face beside the first) or turned.
#pragma once

#include <memory>

#include "nuvik/detector/src/TrackedFaceRecord.h"
#include "nuvik/src/FaceAnalyzingManager.h"

namespace reshape_test {

// The photo's face (512x512 pixels) scaled by scale and shifted by (dx, dy).
detector::TrackedFaceRecord photoFace(float scale = 1.0f, float dx = 0.0f, float dy = 0.0f, int32_t id = 1);
// A face history of one feature of the record, found in a width x height image.
std::shared_ptr<nuvik::FaceAnalyzingManager> faceHistory(const detector::TrackedFaceRecord& record, float width,
                                                         float height);

}  // namespace reshape_test
