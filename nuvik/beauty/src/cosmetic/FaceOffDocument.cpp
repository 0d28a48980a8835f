#include "nuvik/beauty/src/cosmetic/FaceOffDocument.h"

#include <algorithm>
#include <string>

#include <rapidjson/document.h>

#include "nuvik/base/src/resutils.h"

namespace nuvik {

namespace {

// The plain-JSON reading of a document, with a UTF-8 byte-order mark skipped.
bool readJsonDocument(const std::string& path, rapidjson::Document& document) {
    uint32_t size = 0;
    void* data = loadFile(path.c_str(), &size);
    if (data == nullptr) {
        return false;
    }
    std::string text(static_cast<const char*>(data), size);
    unloadFile(data);
    if (text.size() > 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.erase(0, 3);
    }
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    return !document.HasParseError();
}

float numberMember(const rapidjson::Value& object, const char* key, float fallback) {
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsNumber() ? static_cast<float>(member->value.GetDouble())
                                                                      : fallback;
}

int32_t intMember(const rapidjson::Value& object, const char* key, int32_t fallback) {
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsInt() ? member->value.GetInt() : fallback;
}

}  // namespace

bool readFaceOffDocument(const std::string& path, FaceOffParams& params) {
    rapidjson::Document document;
    if (!readJsonDocument(path, document) || !document.IsObject()) {
        return false;
    }
    const auto image = document.FindMember("faceExchangeImage");
    params.faceExchangeImage =
        image != document.MemberEnd() && image->value.IsString() ? image->value.GetString() : std::string();
    params.blendAlpha = numberMember(document, "blendAlpha", 0.0f);
    params.featureType = intMember(document, "featureType", 0);
    params.grayScale = numberMember(document, "grayScale", 0.0f);
    params.blendMode = intMember(document, "blendMode", 0);
    const auto points = document.FindMember("facePoints");
    if (points == document.MemberEnd() || !points->value.IsArray()) {
        return false;
    }
    const rapidjson::Value& array = points->value;
    // Whole pairs only, at most the 90 points there is room for; any element
    // that is not a number makes the document unusable.
    for (const rapidjson::Value& element : array.GetArray()) {
        if (!element.IsNumber()) {
            return false;
        }
    }
    const rapidjson::SizeType pairs = std::min<rapidjson::SizeType>(array.Size() / 2, kFaceOffTemplatePoints);
    for (rapidjson::SizeType i = 0; i < pairs; ++i) {
        params.facePoints[i][0] = static_cast<float>(array[2 * i].GetDouble());
        params.facePoints[i][1] = static_cast<float>(array[2 * i + 1].GetDouble());
    }
    return true;
}

bool readFaceOffParams(const std::string& name, FaceOffParams& params) {
    return readFaceOffDocument("FilterResource/faceoff/" + name, params);
}

}  // namespace nuvik
