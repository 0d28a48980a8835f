// FaceOffMeshRenderer: what the three cosmetic passes share. A frame-buffer-
// fetch pass that draws one face's face-off mesh per pass over the face list
// the cosmetic graph hands it, with the mask textures each pass lists: loaded,
// bound and freed here, and a failure to load (or a size that is not the
// mask's template's) switches the pass off (nothing ever samples a texture
// that did not load).
//
// The mesh reaches far beyond the face (its outer frame), while each pass
// works only where its bounding mask is not black (its shader discards
// elsewhere). Only the triangles whose template footprint reads a lit texel
// of that mask are drawn, so a pass costs what its mask covers, with the very
// pixels of the whole mesh. One call at a time (see EntryGuard.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <bgfx/bgfx.h>

#include "nuvik/beauty/src/cosmetic/EyeOpening.h"
#include "nuvik/beauty/src/cosmetic/FaceOffVertices.h"
#include "nuvik/fusion_engine/src/renderer/FrameBufferFetchRenderer.h"
#include "nuvik/src/FaceAnalyzingManager.h"

namespace nuvik {

class FaceOffMeshRenderer : public fusion::FrameBufferFetchRenderer {
public:
    // A mask texture of a pass: the resource it loads from, the sampler and
    // stage it binds to, and the size it must have (its template's: it is
    // sampled by template coordinates).
    struct Mask {
        const char* resource;
        const char* sampler;
        uint32_t stage;
        uint16_t width;
        uint16_t height;
        // Whether the pass changes nothing where this mask is black, and the
        // template it is sampled by: only triangles over its lit texels draw.
        bool bounds = false;
        FaceOffVertices::Template sampledBy = FaceOffVertices::TEMPLATE_1;
        bgfx::TextureHandle texture = BGFX_INVALID_HANDLE;
    };

    // withSecondTemplate: the face-feature pass's vertex layout (see FaceOffVertices).
    FaceOffMeshRenderer(fusion::FusionEngine* engine, const std::string& name, const std::string& vertexShader,
                        const std::string& fragmentShader, bool withSecondTemplate, std::vector<Mask> masks = {});
    ~FaceOffMeshRenderer() override;

    // Frees the masks.
    void release() override;
    // One pass per face while the pass has work (see facePasses).
    uint64_t getPassCount() override;

    // A copy of faces (nothing when it is this pass's own list).
    virtual void setFaces(const FaceList& faces);
    bool loadFailed() const { return loadFailed_; }
    const FaceOffVertices& mesh() const { return mesh_; }
    // The face mesh's bounds: later passes copy only what it changed.
    Region drawnRegion() override;
    // What this frame's passes will read of the frame's reduced copies, in
    // pixels of a width x height frame, one region per face that draws: the
    // bounds of its drawn triangles and the centres of its skin patches.
    // Faces beyond the most that bounds holds share its last region. The
    // number of regions; 0 when no pass will draw.
    size_t meshBounds(uint16_t width, uint16_t height, Region* bounds, size_t most);
    // Whether each face's eyes show open as judged on the host's frame
    // (EyeOpenings), by face id: their weights go to "u_eyeOpening"[0].zw.
    // The engine judges every face it draws; a face not judged (a pass
    // driven without the engine) has both eyes open, steadily.
    void setEyesShown(const std::vector<EyesShown>& eyes) { eyesShown_.assign(eyes.begin(), eyes.end()); }

    // The frame of a feature's opening (an eye's lids, the inner lips) from
    // its corners and the middles of its lower and upper edges, in the
    // landmarks' pixels, as the shaders' openingFrame reads it: the middle of
    // the corners and the axis per half width, the normal toward the lower
    // edge per half width with the middle and half height of the opening
    // (in half widths). False, frame untouched, for degenerate landmarks.
    static bool openingFrame(const detector::PointPair* points, int cornerA, int cornerB, int lowerMid, int upperMid,
                             float frame[8]);

protected:
    // One pass per face while active, everything loaded and some triangle
    // drawn; none otherwise.
    uint64_t facePasses(bool active) const {
        return loadFailed_ || !active || mesh_.drawnTriangles() == 0 ? 0 : faces_.size();
    }
    // Loads every mask; one that fails, or has another size than its
    // template's (reported, the texture dropped), sets loadFailed_. A
    // bounding mask then limits the drawn triangles: the templates must be
    // set before.
    void loadMasks();
    // Binds every mask to its sampler and stage.
    void bindMasks();
    // Face pass's mesh as this pass's geometry.
    void lendFaceMesh(uint64_t pass);
    // Where the shader reads face pass's own skin colour, "u_skinAt": the
    // centres of its skin patches (SkinReference) in frame coordinates,
    // (cheek A, cheek B) and (forehead, 0, 0); and the face's outer bound,
    // "u_skinOutline" (see skinWithinOutline in skin_likelihood.glsl): hair
    // over the forehead and beside the face is never its skin, whatever its
    // colour.
    void setSkinSamples(uint64_t pass);
    // The face's eye openings, "u_eyeOpening": the detection image's size
    // and the eyes' weights (setEyesShown), then for each eye the middle of
    // its corners with its axis per half width, and its normal toward the
    // lower lid per half width with the middle and half height of the lid
    // opening (in half widths); of a judged face's eyes as followed. An eye
    // without landmarks is all zero: no opening.
    void setEyeOpenings(uint64_t pass);

    FaceList faces_;
    bool loadFailed_ = false;
    FaceOffVertices mesh_;
    // The tracker's eye openings as the last setEyeOpenings found them, laid
    // out as "u_eyeOpening", and the openings the uniform holds (a judged
    // face's as followed, else the tracker's again) as its rows 1 to 4.
    float eyeOpenings_[20] = {};
    float drawnOpenings_[16] = {};

private:
    // Destroys the masks that loaded and forgets them.
    void destroyMasks();

    std::vector<Mask> masks_;
    std::vector<EyesShown> eyesShown_;
};

}  // namespace nuvik
