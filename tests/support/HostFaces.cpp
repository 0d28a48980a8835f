#include "tests/support/HostFaces.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "libs/json/src/JsonText.h"
#include "lumora_engine.h"
#include "tests/support/EngineFixture.h"

namespace lumora_test {

detector::TrackedFaceRecord astronautFace() {
    const std::string path = lumora_test::resourceDir() + "/samples/astronaut.faces.json";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    const std::string json = text.str();
    parseJsonText(doc, json.data(), json.size());
    detector::TrackedFaceRecord face{};
    EXPECT_TRUE(doc.IsObject()) << path;
    if (!doc.IsObject()) {
        return face;
    }
    const auto& f = doc["faces"][0];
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
    return face;
}

std::vector<uint8_t> hostRecords(const std::vector<detector::TrackedFaceRecord>& faces) {
    std::vector<uint8_t> bytes(faces.size() * LUMORA_TRACKED_FACE_STRIDE, 0xCD);
    for (size_t i = 0; i < faces.size(); ++i) {
        uint8_t* r = bytes.data() + i * LUMORA_TRACKED_FACE_STRIDE;
        const detector::TrackedFaceRecord& f = faces[i];
        std::memcpy(r + LUMORA_TRACKED_FACE_BOX_OFFSET, f.box, sizeof f.box);
        std::memcpy(r + LUMORA_TRACKED_FACE_POINTS_OFFSET, f.points, sizeof f.points);
        std::memcpy(r + LUMORA_TRACKED_FACE_VISIBILITY_OFFSET, f.visibilities, sizeof f.visibilities);
        std::memcpy(r + LUMORA_TRACKED_FACE_ID_OFFSET, &f.faceId, sizeof f.faceId);
        std::memcpy(r + LUMORA_TRACKED_FACE_PITCH_OFFSET, &f.pitch, sizeof f.pitch);
        std::memcpy(r + LUMORA_TRACKED_FACE_YAW_OFFSET, &f.yaw, sizeof f.yaw);
        std::memcpy(r + LUMORA_TRACKED_FACE_ROLL_OFFSET, &f.roll, sizeof f.roll);
    }
    return bytes;
}

detector::TrackedFaceRecord faceWithId(int32_t id, int32_t x, int32_t y) {
    detector::TrackedFaceRecord face = astronautFace();
    face.faceId = id;
    face.box[0] = x;
    face.box[1] = y;
    return face;
}

}  // namespace lumora_test
