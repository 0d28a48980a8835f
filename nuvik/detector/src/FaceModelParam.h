// FaceModelParam: the face adapter's parameters, passed by value. The tracker
// settings keep the shape of a tracking library's interface; nothing reads them.
#pragma once

#include <cstdint>

namespace detector {

// Bits of FaceModelParam::shapeFlags.
enum FaceShapeFlag : int32_t {
    SHAPE_FLAG_95 = 1,   // build and keep the 95-point set
    SHAPE_FLAG_165 = 2,  // build and keep the 165-point set
};

struct FaceModelParam {
    int32_t trackerSetting1 = 1;
    int32_t shapeFlags = SHAPE_FLAG_95 | SHAPE_FLAG_165;
    int32_t trackerSetting2 = 100;
    int32_t trackerSetting3 = 999999;
    float trackerSetting4 = 0.987f;
    float shapeSpread = 3.0f;    // half-side of the nose frame, in eye-centre distances
    float imgScaleRatio = 2.0f;  // the detector shrinks its image by this factor (> 1)
    int32_t imgWidth = 0;        // logged only
    int32_t imgHeight = 0;
};

}  // namespace detector
