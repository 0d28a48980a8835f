/*
 * Reads a JSON faces file, checks it and lays each face out as one fixed-size record for the
 * engine. The loader first works out the detection image for the frame, then derives one scale per
 * axis that takes the file's pixels straight to detection pixels. Each face is checked and written
 * into its own slot of a zeroed buffer, and the first bad face ends the load with its index in the
 * message. The records are usable only when the result is not -1, since a failed load can leave
 * some of them filled.
 */
#include "FacesFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "HostFile.h"
#include "libs/json/src/JsonText.h"
#include "lumora_engine.h"

namespace {

// A faces file holds a few faces; anything near this size is not one.
constexpr uint64_t kMaxFacesFileBytes = 64ull << 20;

// The exact length is part of the test, so callers may index up to size and call GetDouble on the
// elements without further checks.
bool isNumberArray(const rapidjson::Value& v, rapidjson::SizeType size) {
    if (!v.IsArray() || v.Size() != size) return false;
    return std::all_of(v.Begin(), v.End(), [](const rapidjson::Value& e) { return e.IsNumber(); });
}

// One face into its record; false with the reason in `error`.
bool writeFace(const rapidjson::Value& face, float sx, float sy, uint8_t* record, std::string& error) {
    if (!face.IsObject()) {
        error = "a face is not an object";
        return false;
    }
    // Gives a pointer into the document, or null when the member is absent, so required and
    // optional members can be told apart without a second lookup.
    auto member = [&](const char* name) -> const rapidjson::Value* {
        auto it = face.FindMember(name);
        return it == face.MemberEnd() ? nullptr : &it->value;
    };
    const rapidjson::Value* points = member("points");
    const rapidjson::Value* visibilities = member("visibilities");
    const rapidjson::Value* box = member("box");
    const rapidjson::Value* id = member("id");
    if (!points || !points->IsArray() || points->Size() != LUMORA_TRACKED_FACE_POINTS) {
        error = "a face needs \"points\": 94 [x, y] pairs";
        return false;
    }
    // IsInt accepts only integers that fit 32 bits, so an id written as 3.0 is refused.
    if (!box || !isNumberArray(*box, 4) || !id || !id->IsInt()) {
        error = "a face needs \"box\" [x, y, width, height] and an integer \"id\"";
        return false;
    }
    // Visibilities are optional, and each point then counts as 1.0. When the member is present it
    // must be complete, because the loop below indexes it by point.
    if (visibilities && !isNumberArray(*visibilities, LUMORA_TRACKED_FACE_POINTS)) {
        error = "\"visibilities\" must hold 94 numbers";
        return false;
    }
    // Writing starts here, before the remaining points and the box range are checked, so a face
    // refused later leaves its record partly filled.
    for (rapidjson::SizeType i = 0; i < LUMORA_TRACKED_FACE_POINTS; ++i) {
        const rapidjson::Value& p = (*points)[i];
        if (!isNumberArray(p, 2)) {
            error = "every point must be [x, y]";
            return false;
        }
        // i < LUMORA_TRACKED_FACE_POINTS, so neither helper refuses it.
        lumora_tracked_face_set_point(record, i, static_cast<float>(p[0].GetDouble()) * sx,
                                      static_cast<float>(p[1].GetDouble()) * sy);
        lumora_tracked_face_set_visibility(record, i,
                                           visibilities ? static_cast<float>((*visibilities)[i].GetDouble()) : 1.0f);
    }
    // The record holds the box as 32-bit integers: a value beyond them (or
    // not finite) would make the conversion undefined, so it is refused.
    const float scales[4] = {sx, sy, sx, sy};
    int32_t scaled[4] = {};
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        const float value = static_cast<float>((*box)[i].GetDouble()) * scales[i];
        // The negated form also refuses NaN, for which both comparisons are false. The upper bound
        // is exclusive because 2147483647 has no exact float, while 2147483648 does.
        if (!(value >= -2147483648.0f && value < 2147483648.0f)) {
            error = "\"box\" values must lie within the 32-bit integer range";
            return false;
        }
        // The fraction is dropped toward zero: a box x of 10 at a scale of 0.25 is 2.5 and is
        // stored as 2.
        scaled[i] = static_cast<int32_t>(value);
    }
    lumora_tracked_face_set_box(record, scaled[0], scaled[1], scaled[2], scaled[3]);
    lumora_tracked_face_set_id(record, static_cast<int32_t>(id->GetInt()));
    // Angles do not depend on the image size, so they are passed on unscaled. A missing or
    // non-numeric one becomes 0 instead of failing the face.
    const auto angle = [&member](const char* name) {
        const rapidjson::Value* v = member(name);
        return v && v->IsNumber() ? static_cast<float>(v->GetDouble()) : 0.0f;
    };
    lumora_tracked_face_set_angles(record, angle("pitch"), angle("yaw"), angle("roll"));
    return true;
}

}  // namespace

// For 1280x720 the shorter side gives 720 / 4 = 180, so the scale stays 4 and the result is
// 320x180. For 640x360 it gives 90, so the scale becomes 360 / 180 = 2 and the result is again
// 320x180. A shorter side under 180 gives a scale below 1, which enlarges: 160x90 also becomes
// 320x180.
void detectionImageSize(uint32_t width, uint32_t height, uint32_t& detWidth, uint32_t& detHeight) {
    const float shorter = static_cast<float>(std::min(width, height));
    float scale = 4.0f;
    if (static_cast<uint32_t>(shorter / scale) < 180) scale = shorter / 180.0f;
    detWidth = static_cast<uint32_t>(static_cast<float>(width) / scale);
    detHeight = static_cast<uint32_t>(static_cast<float>(height) / scale);
}

// An empty "faces" array is a success that returns 0 with empty records. The warning is assigned
// only when the sizes differ, so a caller that reuses the string must clear it first.
int loadTrackedFaces(const std::string& path, uint32_t frameWidth, uint32_t frameHeight,
                     std::vector<uint8_t>& records, std::string& error, std::string* warning) {
    std::vector<uint8_t> text;
    if (!readRegularFile(path, kMaxFacesFileBytes, text, error)) {
        error = "cannot read faces file: " + error;
        return -1;
    }
    rapidjson::Document doc;
    if (!parseJsonText(doc, reinterpret_cast<const char*>(text.data()), text.size())) {
        error = path + ": bad JSON at offset " + std::to_string(doc.GetErrorOffset()) + ": " +
                rapidjson::GetParseError_En(doc.GetParseError());
        return -1;
    }
    if (!doc.IsObject() || !doc.HasMember("faces") || !doc["faces"].IsArray()) {
        error = path + ": expected an object with a \"faces\" array";
        return -1;
    }
    // Points are in pixels of the image the file describes (its "width" and
    // "height", else the frame itself).
    float imageWidth = static_cast<float>(frameWidth), imageHeight = static_cast<float>(frameHeight);
    // Width and height fall back to the frame independently, and the test for a value above zero
    // also protects the divisions by them below.
    if (doc.HasMember("width") && doc["width"].IsNumber() && doc["width"].GetDouble() > 0) {
        imageWidth = static_cast<float>(doc["width"].GetDouble());
    }
    if (doc.HasMember("height") && doc["height"].IsNumber() && doc["height"].GetDouble() > 0) {
        imageHeight = static_cast<float>(doc["height"].GetDouble());
    }
    if (warning && (imageWidth != float(frameWidth) || imageHeight != float(frameHeight))) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "%s describes a %gx%g image but the frame is %ux%u: its points and boxes are scaled by "
                      "%g across and %g down to fit the frame",
                      path.c_str(), double(imageWidth), double(imageHeight), frameWidth, frameHeight,
                      double(frameWidth) / imageWidth, double(frameHeight) / imageHeight);
        *warning = text;
    }
    uint32_t detWidth = 0, detHeight = 0;
    detectionImageSize(frameWidth, frameHeight, detWidth, detHeight);
    // One factor covers both steps, file to frame and frame to detection image. With a 1280x720
    // frame and a file describing 640x360, the detection image is 320x180 and sx is 320 / 640 =
    // 0.5, so a point at x = 100 lands at 50. The warning above reports only the first step, here
    // 2.
    const float sx = static_cast<float>(detWidth) / imageWidth;
    const float sy = static_cast<float>(detHeight) / imageHeight;

    const rapidjson::Value& faces = doc["faces"];
    // Zeroing gives any record byte that the setters do not write a defined value, and discards
    // records from an earlier call.
    records.assign(size_t(faces.Size()) * LUMORA_TRACKED_FACE_STRIDE, 0);
    for (rapidjson::SizeType i = 0; i < faces.Size(); ++i) {
        if (!writeFace(faces[i], sx, sy, records.data() + size_t(i) * LUMORA_TRACKED_FACE_STRIDE, error)) {
            error = path + ": face " + std::to_string(i) + ": " + error;
            return -1;
        }
    }
    return static_cast<int>(faces.Size());
}
