/*
 * Supplies face records for tests from JSON files or from fixed values, and packs them into the
 * byte array that a host passes. The file reader feeds the sample photograph's face, which in turn
 * is the template for faces that differ only in id and box position. Coordinates are stored as
 * read, without scaling to a detection size.
 */
#include "tests/support/HostFaces.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "libs/json/src/JsonText.h"
#include "lumora_engine.h"
#include "tests/support/EngineFixture.h"

namespace lumora_test {

// A 640x360 frame would shrink to 90 on its shorter side at scale 4, so the scale becomes 360 /
// 180 = 2 and the result is 320x180. Below 180 pixels the scale drops under 1 and enlarges: 90x90
// gives 180x180.
std::array<float, 2> detectionSize(int width, int height) {
    const float shorter = float(std::min(width, height));
    float scale = 4.0f;
    if (int(shorter / scale) < 180) scale = shorter / 180.0f;
    return {float(int(width / scale)), float(int(height / scale))};
}

std::vector<detector::TrackedFaceRecord> facesFromFile(const std::string& path) {
    rapidjson::Document doc;
    parseJsonFile(doc, path);
    std::vector<detector::TrackedFaceRecord> faces;
    EXPECT_TRUE(doc.IsObject() && doc.HasMember("faces")) << path;
    // The expectation above records a failure but does not stop the function, so the shape is
    // tested again before the array is read.
    if (!doc.IsObject() || !doc.HasMember("faces")) {
        return faces;
    }
    for (const auto& f : doc["faces"].GetArray()) {
        detector::TrackedFaceRecord face{};
        for (int i = 0; i < 4; ++i) {
            face.box[i] = f["box"][i].GetInt();
        }
        for (int i = 0; i < detector::host::COUNT; ++i) {
            face.points[i][0] = f["points"][i][0].GetFloat();
            face.points[i][1] = f["points"][i][1].GetFloat();
            face.visibilities[i] = f["visibilities"][i].GetFloat();
        }
        face.faceId = f["id"].GetInt();
        face.pitch = f["pitch"].GetFloat();
        face.yaw = f["yaw"].GetFloat();
        face.roll = f["roll"].GetFloat();
        faces.push_back(face);
    }
    return faces;
}

detector::TrackedFaceRecord astronautFace() {
    const auto faces = facesFromFile(lumora_test::resourceDir() + "/samples/astronaut.faces.json");
    // An unreadable sample yields a zeroed record instead of an out-of-range access.
    return faces.empty() ? detector::TrackedFaceRecord{} : faces[0];
}

std::vector<uint8_t> hostRecords(const std::vector<detector::TrackedFaceRecord>& faces) {
    std::vector<uint8_t> bytes(faces.size() * LUMORA_TRACKED_FACE_STRIDE, 0xCD);
    for (size_t i = 0; i < faces.size(); ++i) {
        detector::writeTrackedFace(bytes.data() + i * LUMORA_TRACKED_FACE_STRIDE, faces[i]);
    }
    return bytes;
}

detector::TrackedFaceRecord collapsedFace(int32_t id) {
    detector::TrackedFaceRecord face{};
    for (int i = 0; i < detector::host::COUNT; ++i) {
        // Counts from the first point of the nose's lower edge, so indices before it come out
        // negative and fail the range test.
        const int edge = i - detector::host::NOSE_LOWER;
        const bool noseEdge = edge >= 0 && edge < detector::lm::EDGE_COUNT;
        face.points[i][0] = noseEdge ? 60.0f : 20.0f;
        face.points[i][1] = 170.0f;
    }
    face.box[0] = 40, face.box[1] = 160, face.box[2] = 20, face.box[3] = 10;
    face.faceId = id;
    return face;
}

detector::TrackedFaceRecord faceWithId(int32_t id, int32_t x, int32_t y) {
    detector::TrackedFaceRecord face = astronautFace();
    face.faceId = id;
    face.box[0] = x;
    face.box[1] = y;
    return face;
}

}  // namespace lumora_test
