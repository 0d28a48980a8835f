/*
 * Finds a member by key, then checks its type and range in an internal converter that writes its
 * output only on success. The number readers share these converters and differ in what they do
 * with a refusal: return the fallback, store it, or leave the output alone. A value that is no
 * object counts as having no members, so each read of it ends like a read of a missing key.
 */
#include "nuvik/base/src/json/jsonutil.h"

#include <cmath>
#include <limits>

#include "libs/json/src/JsonText.h"

namespace jsonutil {

namespace {

// The member under key, or null when object is no object or lacks it.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    // RapidJSON allows FindMember only on an object; an array or a scalar would trip its
    // assertion.
    if (!object.IsObject()) {
        return nullptr;
    }
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// The number as a 32-bit integer; false for other values and for numbers
// whose integer part lies outside the 32-bit range.
bool toInt(const rapidjson::Value* value, int32_t* out) {
    if (value == nullptr || !value->IsNumber()) {
        return false;
    }
    if (value->IsInt()) {
        *out = value->GetInt();
        return true;
    }
    // Fractions and wider integers come here: 2.9 gives 2, -2.9 gives -2, and 3000000000 is
    // refused. The negated test also refuses NaN, whose cast would be undefined.
    const double truncated = std::trunc(value->GetDouble());
    if (!(truncated >= std::numeric_limits<int32_t>::min() && truncated <= std::numeric_limits<int32_t>::max())) {
        return false;
    }
    *out = static_cast<int32_t>(truncated);
    return true;
}

// The number as a float; false for other values and for doubles beyond the
// largest finite float.
bool toFloat(const rapidjson::Value* value, float* out) {
    if (value == nullptr || !value->IsNumber()) {
        return false;
    }
    const double number = value->GetDouble();
    // Only doubles need the range check: the widest 64-bit integer, about 1.8e19, lies far below
    // the largest float, about 3.4e38.
    if (value->IsDouble() && !(std::fabs(number) <= std::numeric_limits<float>::max())) {
        return false;
    }
    *out = static_cast<float>(number);
    return true;
}

}  // namespace

bool parse(const std::string& text, rapidjson::Document& document) {
    // An empty text leaves the document as it was.
    if (text.empty()) {
        return false;
    }
    return parseJsonText(document, text.data(), text.size());
}

bool isArray(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* value = member(object, key);
    return value != nullptr && value->IsArray();
}

int32_t getInt(const rapidjson::Value& object, const char* key, int32_t fallback) {
    int32_t out = fallback;
    return toInt(member(object, key), &out) ? out : fallback;
}

float getFloat(const rapidjson::Value& object, const char* key, float fallback) {
    float out = fallback;
    return toFloat(member(object, key), &out) ? out : fallback;
}

// A negative number keeps its bit pattern: -1 arrives as 4294967295.
bool readInt(const rapidjson::Value& object, const char* key, uint32_t* out, uint32_t fallback) {
    int32_t value = 0;
    if (!toInt(member(object, key), &value)) {
        *out = fallback;
        return false;
    }
    *out = static_cast<uint32_t>(value);
    return true;
}

bool readFloat(const rapidjson::Value& object, const char* key, float* out, float fallback) {
    const rapidjson::Value* value = member(object, key);
    if (value == nullptr) {
        *out = fallback;
        return false;
    }
    // A refused value leaves *out untouched, so the caller must have set it beforehand.
    toFloat(value, out);
    return true;
}

bool readString(const rapidjson::Value& object, const char* key, std::string* out, const std::string& fallback) {
    const rapidjson::Value* value = member(object, key);
    if (value == nullptr || !value->IsString()) {
        *out = fallback;
        return false;
    }
    *out = value->GetString();
    return true;
}

}  // namespace jsonutil
