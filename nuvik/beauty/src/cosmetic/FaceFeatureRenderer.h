// FaceFeatureRenderer: the teeth of every tracked face, whitened through a
// colour table between the inner lips, by how far the mouth is open times
// the strength; the inner lips are followed over frames, so the tracker's
// noise on them neither pulses the whitening nor moves where it lands. One
// pass per face over the face-off mesh, for the faces whose mouth may show
// teeth: a mouth closed by its landmarks whose inner lips stand less than a
// pixel apart whitens nothing, so it costs no pass and no copy; the rest of
// the frame keeps its copy. A texture or document that does not load
// switches the pass off for the renderer's life. One call at a time (see
// EntryGuard.h).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <bgfx/bgfx.h>

#include "nuvik/beauty/src/cosmetic/FaceOffMeshRenderer.h"
#include "nuvik/beauty/src/cosmetic/FollowedOutline.h"

namespace nuvik {

class FaceFeatureRenderer : public FaceOffMeshRenderer {
public:
    // The lips colour table's default path; nothing loads it.
    static const char* const kDefaultLipsLutPath;

    FaceFeatureRenderer(fusion::FusionEngine* engine, const std::string& name);

    // Loads the lips mask, the teeth table and the two template documents;
    // always answers true, also when loading failed.
    bool init() override;
    // Strength at least 0.01.
    bool needRender() override;
    void release() override;
    // Follows every tracked face's lips, then draws the faces that may show teeth.
    void render() override;
    void setPassUniforms(uint64_t pass) override;
    // The tracked faces; render picks those it draws.
    void setFaces(const FaceList& faces) override;

    // Type 7 sets the strength; other types are ignored.
    void SetCosmeticStrength(int32_t type, float value);
    // Empty restores the default.
    void setLipsLutPath(const std::string& path);

    // The mouth-opening factor 0..1 of a face whose mouth corners lie
    // cornerDistance apart and inner lip centres lipGap apart: 0 up to a
    // tenth of the mouth width, 1 from a fifth.
    static float mouthOpening(float cornerDistance, float lipGap);

    float strength() const { return strength_; }
    const std::string& lipsLutPath() const { return lipsLutPath_; }

protected:
    // Whether the face's pass can change a pixel: its opening factor is
    // above 0, or its (followed) inner lips stand far enough apart for the
    // shader to look for teeth between them (see fs_beauty_face_feature_v5).
    virtual bool mayShowTeeth(const FaceAnalyzingManager& face, float opening) const;

private:
    // The inner lips in the landmarks' pixels: corner A, the upper edge's
    // three points from A to B, corner B, the lower edge's from A to B.
    struct InnerLips {
        detector::PointPair points[8];
    };

    // The face's inner lips, "u_mouthOpening": the detection image's size
    // and the strength before the opening factor (the pixels between the
    // inner lips judge the opening too: teeth that show there whiten though
    // the landmarks call the mouth closed), the opening's frame
    // (openingFrame), then the edges' six points in that frame: (x, y) of
    // the upper edge's from A to B, then the lower edge's. All zero for
    // degenerate lips.
    void setMouthOpening(uint64_t pass);
    // The face's inner lips followed over frames; false without landmarks.
    bool followLips(const FaceAnalyzingManager& face, InnerLips& lips);

    std::string lipsLutPath_;
    float strength_ = 0.0f;
    // The faces' inner lips followed over frames, by face id.
    std::unordered_map<int32_t, FollowedOutline> followed_;
    // Every tracked face; faces_ holds those drawn this frame, with their
    // followed inner lips and opening factors.
    FaceList tracked_;
    std::vector<InnerLips> lips_;
    std::vector<float> openings_;
};

}  // namespace nuvik
