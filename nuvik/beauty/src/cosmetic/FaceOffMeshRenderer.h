// FaceOffMeshRenderer: what the three cosmetic passes share. A frame-buffer-
// fetch pass that draws one face's face-off mesh per pass over the face list
// the cosmetic graph hands it, with mask textures whose failure to load (or
// whose size is not their template's) switches the pass off (nothing ever
// samples a texture that did not load). One call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <string>

#include <bgfx/bgfx.h>

#include "nuvik/beauty/src/cosmetic/FaceOffVertices.h"
#include "nuvik/fusion_engine/src/renderer/FrameBufferFetchRenderer.h"
#include "nuvik/src/FaceAnalyzingManager.h"

namespace nuvik {

class FaceOffMeshRenderer : public fusion::FrameBufferFetchRenderer {
public:
    // withSecondTemplate: the face-feature pass's vertex layout (see FaceOffVertices).
    FaceOffMeshRenderer(fusion::FusionEngine* engine, const std::string& name, const std::string& vertexShader,
                        const std::string& fragmentShader, bool withSecondTemplate);

    // A copy of faces (nothing when it is this pass's own list).
    void setFaces(const FaceList& faces);
    bool loadFailed() const { return loadFailed_; }
    const FaceOffVertices& mesh() const { return mesh_; }
    // The face mesh's bounds: later passes copy only what it changed.
    Region drawnRegion() override;
    // The union of the bounds of every face mesh that this frame's passes
    // will draw into a width x height frame; false when none will draw.
    bool meshBounds(uint16_t width, uint16_t height, Region& bounds);

protected:
    // One pass per face while active and everything loaded; none otherwise.
    uint64_t facePasses(bool active) const { return loadFailed_ || !active ? 0 : faces_.size(); }
    // The texture of a resource name, which must be width x height pixels
    // (its template's size); a failure, or another size (reported, the
    // texture dropped), sets loadFailed_.
    bgfx::TextureHandle loadMask(const char* name, uint16_t width, uint16_t height);
    // Destroys a texture that loaded and forgets it.
    static void destroyMask(bgfx::TextureHandle& texture);
    // Face pass's mesh as this pass's geometry.
    void lendFaceMesh(uint64_t pass);
    // Where the shader reads face pass's own skin colour, "u_skinAt": the
    // centres of its skin patches (SkinReference) in frame coordinates,
    // (cheek A, cheek B) and (forehead, 0, 0).
    void setSkinSamples(uint64_t pass);
    // The frame of a feature's opening (an eye's lids, the inner lips) from
    // its corners and the middles of its lower and upper edges, in the
    // landmarks' pixels, as the shaders' openingFrame reads it: the middle of
    // the corners and the axis per half width, the normal toward the lower
    // edge per half width with the middle and half height of the opening
    // (in half widths). False, frame untouched, for degenerate landmarks.
    static bool openingFrame(const detector::PointPair* points, int cornerA, int cornerB, int lowerMid, int upperMid,
                             float frame[8]);

    FaceList faces_;
    bool loadFailed_ = false;
    FaceOffVertices mesh_;
};

}  // namespace nuvik
