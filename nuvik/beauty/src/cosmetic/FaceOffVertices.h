// FaceOffVertices: the face mesh one cosmetic pass draws, as the rendering
// layer takes it: 165 interleaved vertices, one per point of the 165-point
// set, and the shared triangle table. Per vertex:
//   Position   2 floats  the live landmark in clip space, (2x / w - 1, 1 - 2y / h)
//   TexCoord0  2 floats  the live landmark in frame coordinates, (x / w, y / h)
//   TexCoord1  2 floats  the template mesh point in template-image coordinates
//   TexCoord2  3 floats  (face-feature pass only) a second template's point and
//                        the live landmark's visibility
// (x, y) is a point of the face's newest 165-point set, held within the
// face's reach (boundFaceOffMesh), and (w, h) its detection image size. The template coordinates are set once; the live
// fields are rewritten per pass, in place, and lent to the layer (which
// reads them before the pass's library frame ends). One call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <string>

#include <bgfx/bgfx.h>

#include "nuvik/beauty/src/cosmetic/FaceOffMesh.h"
#include "nuvik/beauty/src/cosmetic/MaskCoverage.h"
#include "nuvik/fusion_engine/src/renderer/FrameBufferFetchRenderer.h"

namespace nuvik {

class FaceAnalyzingManager;

class FaceOffVertices {
public:
    enum Template { TEMPLATE_1 = 4, TEMPLATE_2 = 6 };  // first float of each template attribute

    // withSecondTemplate: the face-feature layout (9 floats), else 6 floats.
    explicit FaceOffVertices(bool withSecondTemplate);

    // All vertices zero, the whole triangle table copied and drawn.
    void reset();
    // The template mesh of document's 90 points divided by the template image
    // size, into the attribute starting at float slot.
    void setTemplate(Template slot, const detector::PointPair* documentPoints, float width, float height);
    // Position, TexCoord0 (and the visibility) of face. False, with every
    // position at the origin so that the mesh covers no pixel, when the face
    // has no 95- or 165-point set or no image size.
    bool updateFromFace(const FaceAnalyzingManager& face);
    // How far a mask may act at each vertex, 0..1, from the live mesh of the
    // last update against the template in TexCoord1: 1 where the triangles
    // keep their share of the template's area, falling to 0 where one shrinks
    // far below it or folds over (its winding turns), as the triangles crowd
    // on the far side of a turned face. A vertex takes the weight of its most
    // crowded triangle, so the fade spans the triangles around it and the
    // interpolated weight shows no step. Vertices of no triangle get 1.
    void crowdingFade(float weights[kFaceOffMeshPoints]) const;
    // Where the live mesh of the last update may cover a pixel twice: the
    // bounds (frame coordinates u0, v0, u1, v1) of the triangles of the table
    // that lost their template's winding, folded over or collapsed. Every
    // pixel that two triangles cover lies in one of them (the mesh covers
    // the face once, so a second covering is undone by a folded one); beyond
    // them the order in which triangles are drawn does not matter. The
    // number of such triangles; only the first most are written.
    int foldedBounds(float bounds[][4], int most) const;
    // From now on only the triangles of the table whose footprint in the
    // template at slot can read a lit texel of coverage are drawn, and only
    // within coverage's lit bounds: the rest leaves every pixel as it is. An
    // empty coverage changes nothing.
    void keepTrianglesOver(Template slot, const MaskCoverage& coverage);
    // Hands the drawn triangles to pass as its geometry (referenced, not owned).
    void lendTo(fusion::SimpleRenderer& pass) const { lendTo(pass, indices_, drawnIndices_); }
    // The same with count indices of triangles of this mesh.
    void lendTo(fusion::SimpleRenderer& pass, const uint16_t* indices, int count) const;
    // The pixels of a width x height target that the drawn triangles can
    // change: the bounding box of their parts within the lit bounds, one
    // pixel wider on every side, inside the target.
    fusion::FrameBufferFetchRenderer::Region pixelBounds(uint16_t width, uint16_t height) const;
    int drawnTriangles() const { return drawnIndices_ / 3; }

    const bgfx::VertexLayout& layout() const { return layout_; }
    const float* vertex(int index) const { return &vertices_[index * stride_]; }
    int stride() const { return stride_; }
    const uint16_t* indices() const { return indices_; }

private:
    int stride_;
    bgfx::VertexLayout layout_;
    float vertices_[kFaceOffMeshPoints * 9] = {};
    // The drawn triangles first, then the others.
    uint16_t indices_[kFaceOffIndices] = {};
    int drawnIndices_ = kFaceOffIndices;
    // The template that bounds the drawing, and its lit bounds (u0, v0, u1, v1).
    Template boundsSlot_ = TEMPLATE_1;
    float litBounds_[4] = {-1e30f, -1e30f, 1e30f, 1e30f};
    // pixelBounds's box in clip space (left, right, bottom, top), kept until
    // the mesh changes: every pass asks for it several times per face (the
    // graphs' reduced copies, the region copy, the scissor of each draw).
    void findClipBounds() const;
    mutable double clipBounds_[4] = {};
    mutable bool clipBoundsKnown_ = false;
};

// The template image of the deep-smoothing and wrinkle masks, in pixels.
constexpr uint16_t kEyeLightenWidth = 400;
constexpr uint16_t kEyeLightenHeight = 534;

// The template of the deep-smoothing and wrinkle masks: the document
// "FilterResource/faceoff/eyeLighten.json" (of the template image) into
// TexCoord1. False, leaving the mesh as it was, when it does not read.
bool setEyeLightenTemplate(FaceOffVertices& mesh);

}  // namespace nuvik
