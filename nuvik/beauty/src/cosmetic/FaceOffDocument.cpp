#include "nuvik/beauty/src/cosmetic/FaceOffDocument.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "nuvik/base/src/json/jsonutil.h"
#include "nuvik/base/src/log/FailureLog.h"
#include "nuvik/beauty/src/ResourceDocument.h"

namespace nuvik {

namespace {

// A document that parsed but is not a face-off document: the feature that
// needs it is switched off, and the host hears why once.
bool refuse(const std::string& path, const char* why) {
    FailureLog::instance().report("cannot use face document", path, why);
    return false;
}

}  // namespace

bool readFaceOffDocument(const std::string& path, FaceOffParams& params) {
    rapidjson::Document document;
    if (!readResourceDocument(path, document)) {
        return false;
    }
    if (!document.IsObject()) {
        return refuse(path, "not a JSON object");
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
        return refuse(path, "no \"facePoints\" array");
    }
    const rapidjson::Value& points = document["facePoints"];
    // An element that is not a number makes the whole array unusable, rather
    // than a point read from garbage.
    for (const rapidjson::Value& element : points.GetArray()) {
        if (!element.IsNumber()) {
            return refuse(path, "an element of \"facePoints\" is not a number");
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
