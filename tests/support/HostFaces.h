// Host face records for tests: the real detector landmarks of the sample
// photograph, and byte-exact host arrays built from TrackedFaceRecord values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "nuvik/detector/src/TrackedFaceRecord.h"

namespace lumora_test {

// The face found on resources/samples/astronaut.png (512x512), in image pixels.
detector::TrackedFaceRecord astronautFace();
// Every face of a faces file (the sample photographs' layout), in image pixels.
std::vector<detector::TrackedFaceRecord> facesFromFile(const std::string& path);

// The engine's detection image of a width x height frame (the README's rule):
// a quarter, or less reduction so that the shorter side keeps 180 pixels.
std::array<float, 2> detectionSize(int width, int height);

// The host's array layout: one LUMORA_TRACKED_FACE_STRIDE block per face, the
// read fields at their byte offsets and every other byte 0xCD.
std::vector<uint8_t> hostRecords(const std::vector<detector::TrackedFaceRecord>& faces);

// A face with all 94 visibilities 1, the given id and a box at (x, y).
detector::TrackedFaceRecord faceWithId(int32_t id, int32_t x = 10, int32_t y = 20);

// A collapsed face in a 180 x 180 detection image: every point at (20, 170)
// but the nose's lower edge at (60, 170), under a box (40, 160, 20, 10),
// visibilities 0. The engine can use it, and its upper face, extrapolated
// from the points' distances, reaches far beyond its size.
detector::TrackedFaceRecord collapsedFace(int32_t id);

}  // namespace lumora_test
