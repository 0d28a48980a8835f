#include "nuvik/beauty/src/cosmetic/FaceOffDocument.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "nuvik/base/src/json/jsonutil.h"
#include "nuvik/beauty/src/ResourceDocument.h"

namespace nuvik {

bool readFaceOffDocument(const std::string& path, FaceOffParams& params) {
    rapidjson::Document document;
    if (!readResourceDocument(path, document) || !document.IsObject()) {
        return false;
    }
    jsonutil::readString(document, "faceExchangeImage", &params.faceExchangeImage, "");
    jsonutil::readFloat(document, "blendAlpha", &params.blendAlpha, 0.0f);
    uint32_t number = 0;
    jsonutil::readInt(document, "featureType", &number, 0);
    params.featureType = static_cast<int32_t>(number);
    jsonutil::readFloat(document, "grayScale", &params.grayScale, 0.0f);
    jsonutil::readInt(document, "blendMode", &number, 0);
    params.blendMode = static_cast<int32_t>(number);
    if (!jsonutil::isArray(document, "facePoints")) {
        return false;
    }
    const rapidjson::Value& points = document["facePoints"];
    // An element that is not a number makes the whole array unusable, rather
    // than a point read from garbage.
    for (const rapidjson::Value& element : points.GetArray()) {
        if (!element.IsNumber()) {
            return false;
        }
    }
    // Whole pairs only, and no more than the 90 points there is room for.
    const rapidjson::SizeType pairs = std::min<rapidjson::SizeType>(points.Size() / 2, kFaceOffTemplatePoints);
    for (rapidjson::SizeType i = 0; i < pairs; ++i) {
        params.facePoints[i][0] = static_cast<float>(points[2 * i].GetDouble());
        params.facePoints[i][1] = static_cast<float>(points[2 * i + 1].GetDouble());
    }
    return true;
}

bool readFaceOffParams(const std::string& name, FaceOffParams& params) {
    return readFaceOffDocument("FilterResource/faceoff/" + name, params);
}

}  // namespace nuvik
