/*
 * Scales the sample face about the image origin, shifts it, and wraps a record in a one-feature
 * history; the width and height given must belong to the image the record's pixels were placed in.
 */
#include "tests/nuvik/beauty/face/ReshapeFaces.h"

#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "tests/support/HostFaces.h"

namespace reshape_test {

detector::TrackedFaceRecord photoFace(float scale, float dx, float dy, int32_t id) {
    detector::TrackedFaceRecord face = lumora_test::astronautFace();
    for (auto& p : face.points) {
        p[0] = p[0] * scale + dx;
        p[1] = p[1] * scale + dy;
    }
    // The corner is scaled and shifted but the size only scaled; the casts drop fractions.
    face.box[0] = static_cast<int32_t>(face.box[0] * scale + dx);
    face.box[1] = static_cast<int32_t>(face.box[1] * scale + dy);
    face.box[2] = static_cast<int32_t>(face.box[2] * scale);
    face.box[3] = static_cast<int32_t>(face.box[3] * scale);
    face.faceId = id;
    return face;
}

std::shared_ptr<nuvik::FaceAnalyzingManager> faceHistory(const detector::TrackedFaceRecord& record, float width,
                                                         float height) {
    return std::make_shared<nuvik::FaceAnalyzingManager>(detector::buildFaceShape(record, 1, 3.0f), width, height);
}

}  // namespace reshape_test
