/*
 * Moves face records between the host's byte array and TrackedFaceRecord, and tests whether a
 * record's values can be used. Reading and writing pair the same fields with the same offsets. The
 * two tests complement each other: hasFiniteValues covers the visibilities and angles, which
 * liesNearImage does not look at.
 */
#include "nuvik/detector/src/TrackedFaceRecord.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "lumora_engine.h"

namespace detector {

// index is not checked; it is widened to size_t before the multiplication, so a far record's byte
// offset cannot overflow int32_t.
TrackedFaceRecord readTrackedFace(const uint8_t* records, int32_t index) {
    // Fields are copied from their byte offsets: the host's array carries no
    // alignment guarantee beyond bytes.
    const uint8_t* r = records + size_t(index) * LUMORA_TRACKED_FACE_STRIDE;
    // Starts uninitialised, so a field added to the struct needs a copy below, and one in
    // writeTrackedFace.
    TrackedFaceRecord face;
    std::memcpy(face.box, r + LUMORA_TRACKED_FACE_BOX_OFFSET, sizeof face.box);
    std::memcpy(face.points, r + LUMORA_TRACKED_FACE_POINTS_OFFSET, sizeof face.points);
    std::memcpy(face.visibilities, r + LUMORA_TRACKED_FACE_VISIBILITY_OFFSET, sizeof face.visibilities);
    std::memcpy(&face.faceId, r + LUMORA_TRACKED_FACE_ID_OFFSET, sizeof face.faceId);
    std::memcpy(&face.pitch, r + LUMORA_TRACKED_FACE_PITCH_OFFSET, sizeof face.pitch);
    std::memcpy(&face.yaw, r + LUMORA_TRACKED_FACE_YAW_OFFSET, sizeof face.yaw);
    std::memcpy(&face.roll, r + LUMORA_TRACKED_FACE_ROLL_OFFSET, sizeof face.roll);
    return face;
}

void writeTrackedFace(uint8_t* r, const TrackedFaceRecord& face) {
    std::memcpy(r + LUMORA_TRACKED_FACE_BOX_OFFSET, face.box, sizeof face.box);
    std::memcpy(r + LUMORA_TRACKED_FACE_POINTS_OFFSET, face.points, sizeof face.points);
    std::memcpy(r + LUMORA_TRACKED_FACE_VISIBILITY_OFFSET, face.visibilities, sizeof face.visibilities);
    std::memcpy(r + LUMORA_TRACKED_FACE_ID_OFFSET, &face.faceId, sizeof face.faceId);
    std::memcpy(r + LUMORA_TRACKED_FACE_PITCH_OFFSET, &face.pitch, sizeof face.pitch);
    std::memcpy(r + LUMORA_TRACKED_FACE_YAW_OFFSET, &face.yaw, sizeof face.yaw);
    std::memcpy(r + LUMORA_TRACKED_FACE_ROLL_OFFSET, &face.roll, sizeof face.roll);
}

bool hasFiniteValues(const TrackedFaceRecord& face) {
    const auto finite = [](float v) { return std::isfinite(v); };
    const float* points = &face.points[0][0];
    // The points are walked as one run of floats, x and y alternating, hence twice COPIED.
    return std::all_of(points, points + 2 * host::COPIED, finite) &&
           std::all_of(face.visibilities, face.visibilities + host::COUNT, finite) && finite(face.pitch) &&
           finite(face.yaw) && finite(face.roll);
}

bool liesNearImage(const TrackedFaceRecord& face, float width, float height) {
    // Double: the box's int32 sums and the points' floats compare exactly.
    const double boxWidth = face.box[2];
    const double boxHeight = face.box[3];
    if (boxWidth < 1.0 || boxHeight < 1.0) {
        return false;
    }
    // A 200 x 100 box in a 640 x 480 image allows x from -200 to 840 and y from -100 to 580; a box
    // 1000 wide gets a margin of 640.
    const double marginX = std::min(boxWidth, double(width));
    const double marginY = std::min(boxHeight, double(height));
    const auto near = [&](double x, double y) {
        return x >= -marginX && x <= width + marginX && y >= -marginY && y <= height + marginY;
    };
    // Two opposite corners settle it for the whole box, since its sides are at least 1 here.
    if (!near(face.box[0], face.box[1]) || !near(face.box[0] + boxWidth, face.box[1] + boxHeight)) {
        return false;
    }
    return std::all_of(face.points, face.points + host::COPIED,
                       [&](const PointPair& p) { return near(p[0], p[1]); });
}

}  // namespace detector
