// FaceDetectorFeature: one face in one detection, the entry of a face history.
// Wraps the detection's face shape with the size of the image it was found in;
// the face filters read the landmarks through it (pointers stay valid while
// the feature holds its shape).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "nuvik/detector/src/FaceShape.h"

namespace nuvik {

struct FaceRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class FaceDetectorFeature {
public:
    FaceDetectorFeature() = default;
    FaceDetectorFeature(float imageWidth, float imageHeight) : imageWidth(imageWidth), imageHeight(imageHeight) {}

    // Keeps the shape and sets box to the bounds of its 95-point set, which
    // the shape must hold.
    void setShape(std::shared_ptr<detector::FaceShape> shape);

    // The points and visibilities of the set under key (detector::SHAPE_95 or
    // SHAPE_165); null without a shape or without that set.
    const detector::PointPair* getLandmarks(int32_t key) const;
    const float* getVisibilities(int32_t key) const;
    // The host's box of the shape (not box); zeros without a shape.
    FaceRect getFaceRect() const;
    // Degrees, the host's angles negated; 0 without a shape.
    float getPitch() const { return shape ? shape->pitch : 0.0f; }
    float getYaw() const { return shape ? shape->yaw : 0.0f; }
    float getRoll() const { return shape ? shape->roll : 0.0f; }
    // The host's face id; -1 without a shape.
    int32_t getId() const { return shape ? shape->faceId : -1; }
    // True when the centres of the contour ends lie within half the smaller
    // face width of each other.
    bool isSameFace(const std::shared_ptr<FaceDetectorFeature>& other) const;
    // Distance of points i and j within the set under key; 0 without it.
    float distance(int32_t i, int32_t j, int32_t key) const;
    // Mean visibility over indices of the set under key; 0 for an empty list.
    float meanVisibility(std::initializer_list<int32_t> indices, int32_t key) const;

    FaceRect box;                // bounds of the 95-point set
    uint32_t featureClass = 0;   // 0 none, 1 or 2
    float classWeight = 0.0f;
    int32_t value = 0;           // entries >= 0 take part in the history's average
    float imageWidth = 0.0f;     // detection image size, pixels
    float imageHeight = 0.0f;
    bool usedByBlink = false;
    std::shared_ptr<detector::FaceShape> shape;
};

}  // namespace nuvik
