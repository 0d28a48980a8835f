#include "nuvik/detector/src/FaceShapeBuilder.h"

#include <algorithm>

#include "nuvik/detector/src/FaceModelParam.h"
#include "nuvik/detector/src/Landmarks165.h"
#include "nuvik/detector/src/Landmarks95.h"

namespace detector {

namespace {

// Stores set under key, into the set the shape already holds there if any
// (no one else holds a shape's sets: they are handed out by plain pointer);
// a set the flags leave out is dropped.
void storeSet(FaceShape& shape, int32_t key, bool wanted, const FaceShapePoint& set) {
    if (!wanted) {
        shape.shapes.erase(key);
        return;
    }
    std::shared_ptr<FaceShapePoint>& slot = shape.shapes[key];
    if (slot) {
        *slot = set;
    } else {
        slot = std::make_shared<FaceShapePoint>(set);
    }
}

}  // namespace

std::shared_ptr<FaceShape> buildFaceShape(const TrackedFaceRecord& record, int32_t shapeFlags, float spread) {
    auto shape = std::make_shared<FaceShape>();
    fillFaceShape(record, shapeFlags, spread, *shape);
    return shape;
}

void fillFaceShape(const TrackedFaceRecord& record, int32_t shapeFlags, float spread, FaceShape& shape) {
    shape.x = static_cast<float>(record.box[0]);
    shape.y = static_cast<float>(record.box[1]);
    shape.width = static_cast<float>(record.box[2]);
    shape.height = static_cast<float>(record.box[3]);
    shape.faceId = record.faceId;

    float sum = 0.0f;
    for (float v : record.visibilities) {
        sum += v;
    }
    shape.score = sum / static_cast<float>(host::COUNT);
    shape.pitch = -record.pitch;
    shape.yaw = -record.yaw;
    shape.roll = -record.roll;

    // The scratch sees the host's points and visibilities 0..89 only; 90..93
    // count toward the score but not toward the landmarks.
    FaceShapePoint scratch;
    std::copy(&record.points[0][0], &record.points[0][0] + 2 * host::COPIED, &scratch.points[0][0]);
    std::copy(record.visibilities, record.visibilities + host::COPIED, scratch.visibilities);

    convertHostLandmarks(scratch.points, scratch.visibilities);
    addUpperFacePoints(scratch.points);
    setUpperFaceVisibility(scratch.visibilities);
    addInnerPoints(scratch.points, scratch.visibilities);
    scratch.count = lm95::COUNT;
    storeSet(shape, SHAPE_95, (shapeFlags & SHAPE_FLAG_95) != 0, scratch);
    if (shapeFlags & SHAPE_FLAG_165) {
        extendTo165(scratch.points, spread);
        setExtendedVisibility(scratch.visibilities);
        addBorderMidpoints(scratch.points, scratch.visibilities);
        scratch.count = lm165::COUNT;
    }
    storeSet(shape, SHAPE_165, (shapeFlags & SHAPE_FLAG_165) != 0, scratch);
}

}  // namespace detector
