/*
 * Checks the path from the host's raw face bytes to a FaceShape. readTrackedFace picks one record
 * out of a byte buffer, buildFaceShape turns a record into a new shape, and fillFaceShape does the
 * same into a shape that already exists. Flags choose which landmark sets the shape keeps, and
 * find returns null for a set that was left out. Sets are compared with memcmp over the whole
 * struct, so a stale or unequal byte anywhere in them fails the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "nuvik/detector/src/FaceModelParam.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "tests/support/HostFaces.h"

namespace detector {
namespace {

// Another face: the record moved, turned and partly hidden.
TrackedFaceRecord anotherFace(TrackedFaceRecord face) {
    // The record is taken by value, so the caller's face stays unchanged. A point at x = 100 moves
    // to 97.
    for (int i = 0; i < host::COUNT; ++i) {
        face.points[i][0] = face.points[i][0] * 0.8f + 17.0f;
        face.points[i][1] = face.points[i][1] * 0.9f + 5.0f;
        // Points 0, 3, ... 93 are the hidden ones, 32 of 94, which makes the mean visibility (32 *
        // 0.4 + 62) / 94, about 0.796.
        face.visibilities[i] = i % 3 == 0 ? 0.4f : 1.0f;
    }
    face.box[0] += 20;
    face.box[2] -= 10;
    face.yaw = 15.0f;
    face.pitch = -3.0f;
    face.faceId = 77;
    return face;
}

TEST(TrackedFaceRecord, FieldsReadFromTheirByteOffsets) {
    // The negative box origin checks that the field is read as signed.
    TrackedFaceRecord a = lumora_test::faceWithId(7, -3, 12);
    a.box[2] = 145;
    a.box[3] = 146;
    a.pitch = 10.0f;
    a.yaw = -20.0f;
    a.roll = 5.0f;
    TrackedFaceRecord b = lumora_test::faceWithId(9);
    // This is the last coordinate of the last point, so an offset or array length that is off
    // shows up here.
    b.points[93][1] = 77.25f;
    const std::vector<uint8_t> bytes = lumora_test::hostRecords({a, b});
    const TrackedFaceRecord ra = readTrackedFace(bytes.data(), 0);
    // Record 1 is found only if the reader steps by the full record size. A wrong step would miss
    // both the id 9 and the changed point.
    const TrackedFaceRecord rb = readTrackedFace(bytes.data(), 1);
    EXPECT_EQ(ra.box[0], -3);
    EXPECT_EQ(ra.box[1], 12);
    EXPECT_EQ(ra.box[3], 146);
    EXPECT_EQ(ra.faceId, 7);
    EXPECT_EQ(ra.pitch, 10.0f);
    EXPECT_EQ(ra.roll, 5.0f);
    EXPECT_EQ(std::memcmp(ra.points, a.points, sizeof a.points), 0);
    EXPECT_EQ(rb.faceId, 9);
    EXPECT_EQ(rb.points[93][1], 77.25f);
}

TEST(FaceShapeBuilder, ScoreAnglesBoxAndId) {
    TrackedFaceRecord face = lumora_test::faceWithId(42, 152, 49);
    face.box[2] = 145;
    face.box[3] = 140;
    face.pitch = 10.0f;
    face.yaw = -20.0f;
    face.roll = 0.0f;
    const auto shape = buildFaceShape(face, 3, 3.0f);
    EXPECT_EQ(shape->faceId, 42);
    EXPECT_EQ(shape->x, 152.0f);
    EXPECT_EQ(shape->y, 49.0f);
    EXPECT_EQ(shape->width, 145.0f);
    EXPECT_EQ(shape->height, 140.0f);
    // Pitch, yaw and roll change sign on the way from the record to the shape.
    EXPECT_EQ(shape->pitch, -10.0f);
    EXPECT_EQ(shape->yaw, 20.0f);
    EXPECT_EQ(shape->roll, 0.0f);
    // -0 equals 0 in the comparison above, so the sign bit is tested apart. Computing 0 - roll
    // instead of negating would give +0 and fail.
    EXPECT_TRUE(std::signbit(shape->roll)) << "0 negated is -0";
    EXPECT_EQ(shape->score, 1.0f);
}

// Visibilities 90..93 count toward the score but never reach the landmark sets.
TEST(FaceShapeBuilder, HiddenVisibilitiesChangeOnlyTheScore) {
    TrackedFaceRecord face = lumora_test::astronautFace();
    for (int i = 0; i < host::COUNT; ++i) {
        face.visibilities[i] = 0.5f;
    }
    const auto plain = buildFaceShape(face, 3, 3.0f);
    // The points move as well as the visibilities, so a hidden point leaking into a set would show
    // in the memcmp below.
    for (int i = host::COPIED; i < host::COUNT; ++i) {
        face.visibilities[i] = 0.9f;
        face.points[i][0] = 1000.0f;
    }
    const auto marked = buildFaceShape(face, 3, 3.0f);
    EXPECT_EQ(plain->score, 0.5f);
    // (45 + 3.6) / 94 is about 0.517. The division by 94 shows that the four hidden points count.
    // The comparison allows for rounding in the sum, while the plain 0.5 comes out exact.
    EXPECT_FLOAT_EQ(marked->score, (90 * 0.5f + 4 * 0.9f) / 94);
    for (int key : {SHAPE_95, SHAPE_165}) {
        EXPECT_EQ(std::memcmp(plain->find(key), marked->find(key), sizeof(FaceShapePoint)), 0) << key;
    }
}

TEST(FaceShapeBuilder, ShapeFlagsChooseTheKeptSets) {
    const TrackedFaceRecord face = lumora_test::astronautFace();
    const auto both = buildFaceShape(face, SHAPE_FLAG_95 | SHAPE_FLAG_165, 3.0f);
    struct Case { int32_t flags; bool has95, has165; };
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case& c : cases) {
        const auto shape = buildFaceShape(face, c.flags, 3.0f);
        EXPECT_EQ(shape->find(SHAPE_95) != nullptr, c.has95) << c.flags;
        EXPECT_EQ(shape->find(SHAPE_165) != nullptr, c.has165) << c.flags;
        // The size is checked too, so a set kept under some other key would also be noticed.
        EXPECT_EQ(shape->shapes.size(), size_t(c.has95) + size_t(c.has165)) << c.flags;
        if (c.has165) {  // built from the same 95-point set whether or not that is kept
            EXPECT_EQ(std::memcmp(shape->find(SHAPE_165), both->find(SHAPE_165), sizeof(FaceShapePoint)), 0);
        }
    }
}

// A shape refilled from another record equals one built afresh from it, under
// every choice of sets, and keeps the set blocks it already had.
TEST(FaceShapeBuilder, RefilledShapeEqualsAFreshOne) {
    TrackedFaceRecord first = lumora_test::astronautFace();
    // The first pitch is 12 and the second -3, so a value left over from the first fill cannot
    // pass for the new one.
    first.pitch = 12.0f;
    TrackedFaceRecord second = anotherFace(first);
    for (int32_t flags : {1, 2, 3}) {
        const auto fresh = buildFaceShape(second, flags, 3.0f);
        // Built with both sets on purpose: a refill with flags 1 or 2 then has to drop the set
        // that is no longer wanted.
        auto reused = buildFaceShape(first, 3, 3.0f);
        const FaceShapePoint* block95 = reused->find(SHAPE_95);
        fillFaceShape(second, flags, 3.0f, *reused);
        EXPECT_EQ(reused->faceId, fresh->faceId);
        EXPECT_EQ(reused->score, fresh->score);
        EXPECT_EQ(reused->pitch, fresh->pitch);
        EXPECT_EQ(reused->x, fresh->x);
        EXPECT_EQ(reused->shapes.size(), fresh->shapes.size()) << flags;
        for (int key : {SHAPE_95, SHAPE_165}) {
            // Fatal, because the memcmp below would otherwise be handed a null set.
            ASSERT_EQ(reused->find(key) != nullptr, fresh->find(key) != nullptr) << flags << " " << key;
            if (fresh->find(key)) {
                EXPECT_EQ(std::memcmp(reused->find(key), fresh->find(key), sizeof(FaceShapePoint)), 0) << flags;
            }
        }
        // With flags 2 the 95-point set is gone, so there is no address to compare.
        if (flags & SHAPE_FLAG_95) {
            EXPECT_EQ(reused->find(SHAPE_95), block95) << "the set is overwritten in place";
        }
    }
}

}  // namespace
}  // namespace detector
