// FaceOffParams: what a face-off document describes of one template image:
// the template face's first 90 landmarks (indices 0..89 of the 95-point set,
// pixels of the template image) and five values the passes read but do not
// use. A fresh set is empty and zero. Plain data, owned by the reader.
#pragma once

#include <cstdint>
#include <string>

#include "nuvik/detector/src/Point2f.h"

namespace nuvik {

constexpr int kFaceOffTemplatePoints = 90;

struct FaceOffParams {
    std::string faceExchangeImage;
    float blendAlpha = 0.0f;
    int32_t featureType = 0;
    float grayScale = 0.0f;
    int32_t blendMode = 0;
    detector::PointPair facePoints[kFaceOffTemplatePoints] = {};
};

}  // namespace nuvik
