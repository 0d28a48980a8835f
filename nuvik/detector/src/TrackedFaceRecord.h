// TrackedFaceRecord: the fields the engine reads from one of the host's face
// records (layout in lumora_engine.h: LUMORA_TRACKED_FACE_STRIDE bytes a record,
// little-endian fields at fixed byte offsets; every other byte is ignored).
#pragma once

#include <cstdint>

#include "nuvik/detector/src/LandmarkIndex.h"
#include "nuvik/detector/src/Point2f.h"

namespace detector {

struct TrackedFaceRecord {
    int32_t box[4];                       // x, y, width, height, detection-image pixels
    PointPair points[host::COUNT];        // detection-image pixels
    float visibilities[host::COUNT];      // 0..1
    int32_t faceId;
    float pitch;                          // degrees, as the host's tracker reports them
    float yaw;
    float roll;
};

// Reads record `index` of the host's array. The array is trusted: the caller
// guarantees index < its count of valid records.
TrackedFaceRecord readTrackedFace(const uint8_t* records, int32_t index);
// Writes face's fields at their byte offsets of the record at `record`, the
// way a host lays them out; the other bytes are left as they are.
void writeTrackedFace(uint8_t* record, const TrackedFaceRecord& face);

// True when every value the face shapes are built from is a finite number:
// points 0 to 89, the 94 visibilities and the three angles. A tracker that
// loses a face may leave NaN there, which would spread through the face
// effects' meshes and maps over the whole frame.
bool hasFiniteValues(const TrackedFaceRecord& face);

// True when the box has a width and height of at least one pixel and the box
// and points 0 to 89 lie within the detection image (width x height) grown on
// every side by the box's own width and height, each taken at most the image's:
// a face may reach past the image's edges, but finite values far outside it
// (a tracker's garbage, uninitialised memory) would stretch the face effects'
// meshes over the whole frame and make every pass draw huge triangles.
bool liesNearImage(const TrackedFaceRecord& face, float width, float height);

}  // namespace detector
