/*
 * Answers geometry questions about one detected face from the point sets its shape carries.
 * setShape() computes the box once, while the getters look the set up at each call, and
 * isSameFace(), distance() and meanVisibility() build on those getters. A missing shape or set
 * gives null, zero or false, so a caller that must tell this from a real 0 has to ask for the
 * pointer.
 */
#include "nuvik/src/FaceDetectorFeature.h"

#include <algorithm>
#include <cfloat>

#include "nuvik/detector/src/LandmarkIndex.h"
#include "nuvik/detector/src/LandmarkMath.h"

namespace nuvik {

using detector::lm::CONTOUR;
using detector::lm::CONTOUR_B_END;

void FaceDetectorFeature::setShape(std::shared_ptr<detector::FaceShape> newShape) {
    shape = std::move(newShape);
    const detector::FaceShapePoint* set = shape ? shape->find(detector::SHAPE_95) : nullptr;
    // The new shape is kept all the same, but box then still holds its former value.
    if (!set) {
        return;
    }
    // The maxima start from FLT_MIN, the smallest positive float, so a set
    // lying wholly at negative coordinates gets a box ending at about 0.
    float minX = FLT_MAX, minY = FLT_MAX, maxX = FLT_MIN, maxY = FLT_MIN;
    for (int i = 0; i < detector::lm95::COUNT; ++i) {
        minX = std::min(minX, set->points[i][0]);
        minY = std::min(minY, set->points[i][1]);
        maxX = std::max(maxX, set->points[i][0]);
        maxY = std::max(maxY, set->points[i][1]);
    }
    box = {minX, minY, maxX - minX, maxY - minY};
}

const detector::PointPair* FaceDetectorFeature::getLandmarks(int32_t key) const {
    const detector::FaceShapePoint* set = shape ? shape->find(key) : nullptr;
    return set ? set->points : nullptr;
}

const float* FaceDetectorFeature::getVisibilities(int32_t key) const {
    const detector::FaceShapePoint* set = shape ? shape->find(key) : nullptr;
    return set ? set->visibilities : nullptr;
}

FaceRect FaceDetectorFeature::getFaceRect() const {
    return shape ? FaceRect{shape->x, shape->y, shape->width, shape->height} : FaceRect{};
}

bool FaceDetectorFeature::isSameFace(const std::shared_ptr<FaceDetectorFeature>& other) const {
    if (!other) {
        return false;
    }
    // The coordinates are compared as they are, without regard to imageWidth and imageHeight, so
    // both features should come from images of one scale.
    const detector::PointPair* mine = getLandmarks(detector::SHAPE_95);
    const detector::PointPair* theirs = other->getLandmarks(detector::SHAPE_95);
    if (!mine || !theirs) {
        return false;
    }
    using detector::pointAt;
    const detector::Point2f c1 = detector::midPoint(pointAt(mine, CONTOUR), pointAt(mine, CONTOUR_B_END));
    const detector::Point2f c2 = detector::midPoint(pointAt(theirs, CONTOUR), pointAt(theirs, CONTOUR_B_END));
    // Widths of 100 and 80 give r = 80, so the centres must be less than 40 apart. Using the
    // smaller width makes it harder for a large face to match a small one beside it.
    const float r = std::min(detector::landmarkDistance(pointAt(mine, CONTOUR), pointAt(mine, CONTOUR_B_END)),
                             detector::landmarkDistance(pointAt(theirs, CONTOUR), pointAt(theirs, CONTOUR_B_END)));
    return r * 0.5f > detector::landmarkDistance(c1, c2);
}

float FaceDetectorFeature::distance(int32_t i, int32_t j, int32_t key) const {
    const detector::PointPair* points = getLandmarks(key);
    return points ? detector::landmarkDistance(detector::pointAt(points, i), detector::pointAt(points, j)) : 0.0f;
}

float FaceDetectorFeature::meanVisibility(std::initializer_list<int32_t> indices, int32_t key) const {
    const float* v = getVisibilities(key);
    if (!v || indices.size() == 0) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (int32_t i : indices) {
        // The indices are not checked here and must lie within the set under key.
        sum += v[i];
    }
    return sum / static_cast<float>(indices.size());
}

}  // namespace nuvik
