// The header's record helpers write exactly the bytes the engine reads: a
// record filled field by field equals the tests' own writer byte for byte
// (bytes between the fields untouched), and reads back as the same face.
#include <gtest/gtest.h>

#include <vector>

#include "lumora_engine.h"
#include "nuvik/detector/src/TrackedFaceRecord.h"
#include "tests/support/HostFaces.h"

namespace {

TEST(TrackedFaceHelpersTest, FillTheRecordTheEngineReads) {
    const detector::TrackedFaceRecord face = lumora_test::astronautFace();
    const std::vector<uint8_t> expected = lumora_test::hostRecords({face});

    std::vector<uint8_t> record(LUMORA_TRACKED_FACE_STRIDE, 0xCD);
    lumora_tracked_face_set_box(record.data(), face.box[0], face.box[1], face.box[2], face.box[3]);
    for (uint32_t i = 0; i < LUMORA_TRACKED_FACE_POINTS; ++i) {
        ASSERT_EQ(lumora_tracked_face_set_point(record.data(), i, face.points[i][0], face.points[i][1]), LUMORA_OK);
        ASSERT_EQ(lumora_tracked_face_set_visibility(record.data(), i, face.visibilities[i]), LUMORA_OK);
    }
    lumora_tracked_face_set_id(record.data(), face.faceId);
    lumora_tracked_face_set_angles(record.data(), face.pitch, face.yaw, face.roll);
    EXPECT_EQ(record, expected);

    const detector::TrackedFaceRecord read = detector::readTrackedFace(record.data(), 0);
    EXPECT_EQ(read.box[2], face.box[2]);
    EXPECT_EQ(read.points[93][1], face.points[93][1]);
    EXPECT_EQ(read.faceId, face.faceId);
    EXPECT_EQ(read.roll, face.roll);

    // An index past the last point is refused and writes nothing.
    EXPECT_EQ(lumora_tracked_face_set_point(record.data(), LUMORA_TRACKED_FACE_POINTS, 1.0f, 2.0f),
              LUMORA_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(lumora_tracked_face_set_visibility(record.data(), LUMORA_TRACKED_FACE_POINTS, 1.0f),
              LUMORA_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(record, expected);
}

}  // namespace
