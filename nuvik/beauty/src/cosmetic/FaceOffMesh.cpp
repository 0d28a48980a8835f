/*
 * Supplies the vertex positions and the index list of the face-off mesh, keeping no state: results
 * go into arrays the caller owns. A template face goes from params through copyFaceOffPoints into
 * buildFaceOffMesh, while a live face arrives as a finished point set that boundFaceOffMesh only
 * limits. Both end in the same vertex numbering, so the one table from copyFaceOffTriangles serves
 * both.
 */
#include "nuvik/beauty/src/cosmetic/FaceOffMesh.h"

#include <algorithm>
#include <cstring>

#include "nuvik/detector/src/LandmarkIndex.h"
#include "nuvik/detector/src/Landmarks165.h"

namespace nuvik {

namespace {

// Five triangles a row; every triangle has three distinct vertices, the
// largest index is 130.
constexpr uint16_t kTriangles[kFaceOffIndices] = {
    19, 118, 111,  118, 19, 20,  7, 67, 68,  67, 7, 6,  1, 0, 111,
    56, 109, 114,  109, 56, 57,  2, 1, 109,  69, 8, 68,  8, 69, 9,
    3, 2, 107,  58, 76, 75,  76, 58, 59,  4, 3, 107,  65, 75, 82,
    65, 67, 74,  65, 82, 74,  5, 4, 107,  67, 6, 5,  109, 107, 2,
    107, 109, 57,  114, 55, 56,  55, 114, 115,  8, 7, 68,  114, 113, 38,
    113, 114, 109,  10, 9, 69,  11, 10, 70,  12, 11, 71,  36, 113, 112,
    113, 36, 37,  13, 12, 66,  41, 119, 40,  119, 41, 117,  14, 13, 108,
    37, 41, 38,  41, 37, 42,  15, 14, 108,  42, 118, 120,  118, 42, 35,
    16, 15, 108,  1, 111, 112,  17, 16, 110,  109, 112, 113,  112, 109, 1,
    18, 17, 121,  25, 20, 26,  20, 25, 21,  96, 26, 19,  26, 96, 95,
    107, 57, 65,  19, 111, 90,  20, 19, 26,  21, 25, 22,  58, 64, 59,
    64, 58, 57,  20, 21, 120,  33, 29, 30,  29, 33, 28,  51, 129, 127,
    129, 51, 50,  21, 22, 117,  22, 24, 23,  24, 22, 25,  121, 17, 122,
    22, 23, 116,  52, 128, 45,  128, 52, 130,  121, 128, 27,  128, 121, 45,
    23, 24, 84,  92, 33, 32,  33, 92, 34,  24, 25, 95,  24, 95, 94,
    25, 26, 95,  121, 91, 18,  91, 121, 27,  84, 94, 32,  94, 84, 24,
    27, 93, 91,  93, 27, 34,  27, 28, 34,  28, 27, 128,  32, 30, 31,
    30, 32, 33,  28, 33, 34,  29, 28, 130,  110, 122, 17,  122, 110, 123,
    32, 31, 84,  30, 29, 127,  47, 52, 46,  52, 47, 51,  31, 30, 129,
    84, 31, 126,  92, 32, 94,  93, 34, 92,  42, 36, 35,  36, 42, 37,
    35, 112, 111,  112, 35, 36,  120, 117, 41,  117, 120, 21,  38, 41, 40,
    114, 38, 39,  22, 116, 119,  61, 64, 62,  64, 61, 60,  37, 38, 113,
    116, 39, 40,  39, 116, 115,  61, 108, 66,  108, 61, 110,  39, 38, 40,
    63, 84, 126,  84, 63, 83,  119, 117, 22,  120, 41, 42,  120, 118, 20,
    45, 122, 46,  122, 45, 121,  46, 52, 45,  127, 130, 51,  130, 127, 29,
    123, 46, 122,  46, 123, 47,  48, 51, 47,  51, 48, 50,  124, 48, 123,
    48, 124, 49,  64, 60, 59,  48, 47, 123,  71, 11, 70,  31, 129, 126,
    48, 49, 50,  84, 116, 23,  116, 84, 55,  49, 126, 50,  126, 49, 125,
    127, 129, 30,  51, 130, 52,  128, 130, 28,  115, 114, 39,  83, 56, 55,
    56, 83, 62,  64, 57, 56,  65, 57, 75,  5, 107, 65,  10, 69, 70,
    57, 58, 75,  60, 79, 78,  79, 60, 61,  61, 66, 79,  108, 13, 66,
    16, 108, 110,  59, 60, 78,  124, 123, 110,  110, 62, 124,  62, 110, 61,
    124, 63, 125,  63, 124, 62,  56, 62, 64,  124, 125, 49,  63, 62, 83,
    83, 55, 84,  5, 65, 67,  66, 12, 71,  74, 68, 67,  68, 74, 73,
    68, 73, 69,  73, 70, 69,  70, 73, 72,  66, 71, 72,  66, 79, 80,
    66, 80, 72,  71, 70, 72,  59, 78, 77,  72, 73, 80,  81, 80, 73,
    80, 81, 78,  73, 74, 81,  82, 81, 74,  81, 82, 76,  75, 76, 82,
    76, 59, 77,  77, 81, 76,  81, 77, 78,  78, 79, 80,  19, 90, 96,
    0, 90, 111,  35, 111, 118,  55, 115, 116,  116, 40, 119,  125, 63, 126,
    50, 126, 129,  99, 106, 96,  106, 105, 93,  105, 104, 91,  104, 103, 14,
    103, 102, 11,  102, 101, 7,  101, 100, 4,  100, 99, 90,  0, 1, 100,
    1, 2, 100,  2, 3, 100,  3, 4, 100,  4, 5, 101,  5, 6, 101,
    6, 7, 101,  7, 8, 102,  8, 9, 102,  9, 10, 102,  10, 11, 102,
    11, 12, 103,  12, 13, 103,  13, 14, 103,  14, 15, 104,  15, 16, 104,
    16, 17, 104,  17, 18, 104,  18, 91, 104,  91, 93, 105,  93, 92, 106,
    92, 94, 106,  94, 95, 106,  95, 96, 106,  96, 90, 99,  90, 0, 100,
};

}  // namespace

// The limits come from box and set95, not from points, so an outlier that appears only among the
// mesh points cannot widen its own range. With a box of 200 x 300 at (100, 50) and the landmarks
// inside it, the reach is 0.9 * 300 = 270 and the mesh stays within x -170..570 and y -220..620.
void boundFaceOffMesh(const detector::PointPair* points, const detector::PointPair* set95, const FaceRect& box,
                      detector::PointPair* mesh) {
    float x0 = box.x, y0 = box.y, x1 = box.x + box.width, y1 = box.y + box.height;
    for (int i = 0; i < detector::lm::BRIDGE_CENTRE; ++i) {
        // With the running bound as first argument, std::min and std::max keep it when a
        // coordinate is NaN, because the comparison is false; swapped arguments would let the NaN
        // into the bound.
        x0 = std::min(x0, set95[i][0]), x1 = std::max(x1, set95[i][0]);
        y0 = std::min(y0, set95[i][1]), y1 = std::max(y1, set95[i][1]);
    }
    // The larger side serves both axes, so a narrow face keeps as much room sideways as up and
    // down.
    const float reach = kFaceOffReach * std::max(x1 - x0, y1 - y0);
    for (int i = 0; i < kFaceOffMeshPoints; ++i) {
        mesh[i][0] = std::clamp(points[i][0], x0 - reach, x1 + reach);
        mesh[i][1] = std::clamp(points[i][1], y0 - reach, y1 + reach);
    }
}

// The later points are derived in place from the copied ones, so the copy comes first. Template
// and live vertices correspond only if spread is the one live faces are built with.
void buildFaceOffMesh(const detector::PointPair* templatePoints, detector::PointPair* mesh, float spread) {
    std::memcpy(mesh, templatePoints, sizeof(detector::PointPair) * detector::lm::SHARED_COUNT);
    // The live construction, on the template: its visibilities are scratch.
    detector::extendTo165(mesh, spread);
    float visibilities[detector::lm165::COUNT] = {};
    detector::addBorderMidpoints(mesh, visibilities);
}

// sizeof measures the array member itself; points needs room for all of it, including entries a
// short document did not fill.
void copyFaceOffPoints(const FaceOffParams& params, detector::PointPair* points) {
    std::memcpy(points, params.facePoints, sizeof params.facePoints);
}

// indices needs room for 230 * 3 = 690 entries. The table's size is fixed by kFaceOffIndices, not
// by its rows: a triangle deleted from the initialiser still compiles and leaves zeros at the end.
void copyFaceOffTriangles(uint16_t* indices) {
    std::memcpy(indices, kTriangles, sizeof kTriangles);
}

}  // namespace nuvik
