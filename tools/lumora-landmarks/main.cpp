// lumora-landmarks: the 165-point landmark set the engine builds for the
// first face of a faces file (the sample host's format: 94 points in image
// pixels), printed as JSON: {"points": [[x, y], ... 165 pairs]}. Coordinates
// stay in the file's pixels.
//
//   lumora-landmarks FACES.json
//
// Exit status 0 on success; a message on standard error otherwise.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <rapidjson/document.h>

#include "libs/json/src/JsonText.h"
#include "nuvik/detector/src/FaceModelParam.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/detector/src/LandmarkIndex.h"

namespace {

// Reads only the first entry of "faces". On failure error is set, and face may already hold some
// of the points.
bool readFace(const std::string& path, detector::TrackedFaceRecord& face, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string json = text.str();
    rapidjson::Document doc;
    // The order of these tests matters: each one makes the next access valid, since RapidJSON
    // asserts on a missing member or a value of the wrong type.
    if (!parseJsonText(doc, json.data(), json.size()) || !doc.IsObject() || !doc.HasMember("faces") || !doc["faces"].IsArray() ||
        doc["faces"].Empty() || !doc["faces"][0].IsObject()) {
        error = "no faces in " + path;
        return false;
    }
    const rapidjson::Value& f = doc["faces"][0];
    // Extra points are accepted and ignored; only the first detector::host::COUNT are read.
    if (!f.HasMember("points") || !f["points"].IsArray() || f["points"].Size() < detector::host::COUNT) {
        error = "the first face has fewer than 94 points";
        return false;
    }
    // The caller passes an uninitialised record, so the fields not filled below are zeroed here.
    face = {};
    for (int i = 0; i < detector::host::COUNT; ++i) {
        const rapidjson::Value& p = f["points"][i];
        if (!p.IsArray() || p.Size() != 2 || !p[0].IsNumber() || !p[1].IsNumber()) {
            error = "point " + std::to_string(i) + " is not a pair of numbers";
            return false;
        }
        face.points[i][0] = p[0].GetFloat();
        face.points[i][1] = p[1].GetFloat();
        // The file's points are all taken as fully visible; no visibility is read from it.
        face.visibilities[i] = 1.0f;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumora-landmarks FACES.json\n");
        // Wrong usage exits with 2, which sets it apart from the 1 of a failed read or build.
        return 2;
    }
    detector::TrackedFaceRecord face;
    std::string error;
    if (!readFace(argv[1], face, error)) {
        std::fprintf(stderr, "lumora-landmarks: %s\n", error.c_str());
        return 1;
    }
    const auto shape = detector::buildFaceShape(face, detector::SHAPE_FLAG_95 | detector::SHAPE_FLAG_165, 3.0f);
    // A missing shape and a shape without the 165-point set both end up as null and share one
    // message.
    const detector::FaceShapePoint* set = shape ? shape->find(detector::SHAPE_165) : nullptr;
    if (set == nullptr) {
        std::fprintf(stderr, "lumora-landmarks: no 165-point set\n");
        return 1;
    }
    // Printing starts only once the set is known to exist, so a failure leaves standard output
    // empty.
    std::printf("{\"points\": [");
    for (int i = 0; i < detector::lm165::COUNT; ++i) {
        // The separator goes before every pair but the first, which avoids a trailing comma that
        // JSON forbids. Nine significant digits are enough to restore any 32-bit float exactly.
        std::printf("%s[%.9g, %.9g]", i == 0 ? "" : ", ", set->points[i][0], set->points[i][1]);
    }
    std::printf("]}\n");
    return 0;
}
