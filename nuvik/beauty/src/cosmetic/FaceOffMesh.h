// FaceOffMesh: the triangle mesh every cosmetic pass draws per face. Its 165
// vertices are the points of a 165-point landmark set; 230 fixed triangles
// cover the face and a frame around it (the outer square of the set), so
// 120 of the points are drawn. A template face (the 90 points of a face-off
// document) goes through the same construction as a live face, so template
// and live meshes correspond point for point.
#pragma once

#include <cstdint>

#include "nuvik/beauty/src/cosmetic/FaceOffParams.h"
#include "nuvik/detector/src/Point2f.h"
#include "nuvik/src/FaceDetectorFeature.h"

namespace nuvik {

constexpr int kFaceOffMeshPoints = 165;
constexpr int kFaceOffTriangles = 230;
constexpr int kFaceOffIndices = kFaceOffTriangles * 3;
// The mesh spread the passes build with: the outer square's half side in eye-centre distances.
constexpr float kFaceOffSpread = 3.0f;

// How far a live mesh reaches beyond its face, in the face's larger side:
// under one side, with room for the 95-point set's eye corners, which are
// lowered by up to a fortieth of that side.
constexpr float kFaceOffReach = 0.9f;

// Copies a live 165-point set into mesh, every point clamped into the face's
// reach: the bounds of the host's box and of points 0..82 of the face's
// 95-point set (the host's own landmarks, merged and copied, before anything
// is extrapolated from them), grown on every side by kFaceOffReach of their
// larger side. The upper face, the eye surrounds, the re-ordered eyes' bridge
// points and the outer frame are built from distances between those points,
// so a collapsed or scattered set (most points on one spot, the rest anywhere
// in the box) would stretch the masks' triangles far from every face. The
// drawn points of the sample photographs' faces reach at most 0.82 of that
// side beyond those bounds (the outer frame of a turned head), so it moves none.
void boundFaceOffMesh(const detector::PointPair* points, const detector::PointPair* set95, const FaceRect& box,
                      detector::PointPair* mesh);

// Fills mesh (165 points, zero-filled by the caller) from the 90 template
// points: points 0..89 copied, 90..164 built as for a live face. No
// visibilities; 97 and 98 stay (0, 0).
void buildFaceOffMesh(const detector::PointPair* templatePoints, detector::PointPair* mesh, float spread);
// The 90 face points of params (720 bytes).
void copyFaceOffPoints(const FaceOffParams& params, detector::PointPair* points);
// The triangle table, three indices per triangle (1380 bytes).
void copyFaceOffTriangles(uint16_t* indices);

}  // namespace nuvik
