// FaceAdjustMeshRenderer: the chain's face reshaping, its last beauty member.
// Per frame it draws what the reshape sliders ask for each face ("adjust", one
// pass per face) and what the mesh items ask for ("mesh", one pass per batch
// of up to 30 distortions), all adding into one 257x257 displacement map (two
// half floats a texel) over a square crop of the image, each pass drawing only
// the texels it changes (DisplacementMapPass.h), then draws the frame through one quad per group of
// nearby faces whose fragment stage reads the last map for every pixel, over
// a copy of the whole input. The maps are fine enough
// (7.5 pixels a texel on a 1920-pixel frame) that an eye spans several texels
// on any face worth reshaping. It keeps its own history of persons, so a face
// that leaves the frame fades out over a few frames, sliders and items alike.
// With no face, or neither sliders nor items active, the frame passes through.
// One call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <bgfx/bgfx.h>

#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/beauty/src/face/FaceInfoOfPeople.h"
#include "nuvik/beauty/src/face/FaceMeshSingleItem.h"
#include "nuvik/detector/src/Point2f.h"
#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"
#include "nuvik/src/FaceAnalyzingManager.h"

namespace nuvik {

class FaceAdjustMeshRenderer : public fusion::SimpleRenderer {
public:
    // Reshape type id to stored slider value.
    using SliderMap = std::unordered_map<int, float>;
    using ItemList = std::vector<std::shared_ptr<FaceMeshSingleItem>>;

    static constexpr int kItemCount = 3;  // "basic3", "duanlian", "dayan"
    // Turn bound of the head angles, radians (pi/4 + 0.05): the items' turn
    // and the sliders' yaw correction stop there.
    static constexpr double kTurnBound = 0.8353981633974483;
    static constexpr uint16_t kMapSize = 257;
    // Faces whose neighbourhood the frame pass may change; faces beyond are
    // not reshaped.
    static constexpr int kMaxFaceRegions = 16;
    static constexpr int kFaceRegionFloats = 8;
    static constexpr int kBatchSize = 30;
    static constexpr int kMaxRecords = 100;
    static constexpr int kRecordFloats = 8;
    static constexpr int kReshapeEntries = 23;
    static constexpr int kPositionEntries = 92;

    FaceAdjustMeshRenderer(fusion::FusionEngine* engine, const std::string& name);
    ~FaceAdjustMeshRenderer() override;

    bool init() override;
    bool needRender() override;
    void render() override;
    void release() override;

    // Clamps, scales and stores one slider (the host's ids 1, 2, 3, 4, 204,
    // 205, 301, 302, 305, 401 and 403 reach it); a value that is not a number
    // is taken as 0 and reported.
    void setReshapeParam(int32_t type, float value);
    // Mesh item 0 "basic3", 1 "duanlian", 2 "dayan"; clamped to 0..1, a value
    // that is not a number taken as 0 and reported; other indices do nothing.
    void setItemStrength(int32_t index, float value);
    // Copies the list, keeping the copy's capacity.
    void setFaces(const FaceList& faces);

    const SliderMap& reshapeParams() const { return reshapeParams_; }
    const float* itemStrengths() const { return itemStrengths_; }
    const std::vector<std::shared_ptr<FaceInfoOfPeople>>& people() const { return people_; }
    // The sum of this frame's slider and item passes (valid after render).
    fusion::FrameBuffer* displacementMap() const { return displacementMap_; }
    // It bounded where it would fold: the map the frame pass reads.
    fusion::FrameBuffer* boundedMap() const { return boundedMap_; }
    int32_t adjustPassCount() const { return adjustPassCount_; }
    int32_t meshPassCount() const { return meshPassCount_; }
    const FilterPoint& imageSize() const { return imageSize_; }
    const float* cropRect() const { return cropRect_; }
    const ItemList& workingItems() const { return workingItems_; }
    const float* itemUniforms() const { return itemUniforms_; }
    const fusion::SimpleRenderer& adjustPass() const { return *adjustRenderer_; }
    const fusion::SimpleRenderer& meshPass() const { return *meshRenderer_; }

    // Slider tables of the "adjust" pass. One scaled slider value.
    static float scaledReshapeParam(int32_t type, float factor, const SliderMap& sliders);
    // The 23 entries of "u_paramV".
    static void buildReshapeTable(float out[kReshapeEntries], const SliderMap& sliders);
    // The 92 face measures of "u_posV" (entries 12 to 15 are not written) and
    // pitch, yaw (radians) and the eye line's angle, from 95 landmarks relative
    // to a corner of a size x size region.
    static void buildPositionTable(const detector::PointPair* landmarks, const FilterPoint& size,
                                   float out[kPositionEntries], float pitchDegrees, float yawDegrees,
                                   float angles[3]);

    // Mesh items. The strength updates of items 0, 1 and 2; without force a
    // change below 0.001 does nothing.
    void setBasic3Strength(float v, bool force);
    void setDuanlianStrength(float v, bool force);
    void setDayanStrength(float v, bool force);
    // Cuts the active distortions (strength 0.001 and more) of list into
    // batches of 30, in place, unless that would not make fewer entries.
    static void batchItems(ItemList& list);
    // The "mesh" pass uniforms of one batch on one face with its weight.
    void prepareMeshPass(const FaceMeshSingleItem& batch, const FaceDetectorFeature& feature, float weight);

    // People history: matches the frame's faces against the persons, ages
    // them and drops those lost for 9 frames.
    static void matchPeople(const FaceList& faces, std::vector<std::shared_ptr<FaceInfoOfPeople>>& people);
    // matchPeople, then one face and weight per person, in the people's order.
    static void updatePeople(const FaceList& faces, std::vector<std::shared_ptr<FaceInfoOfPeople>>& people,
                             FaceList& outFaces, std::vector<float>& outWeights);

private:
    // One entry of the item passes: a batch drawn on one face.
    struct MeshEntry {
        const FaceMeshSingleItem* batch;
        const FaceDetectorFeature* feature;
        float weight;
    };

    void computeShapeParams(const FaceAnalyzingManager& face, float weight);
    void setFaceRegions();
    // Forgets the persons and faces (all measured in one frame size).
    void forgetFaces();
    void setImageSize(float width, float height);
    void drawOwnPass();
    // One pass over the texels of rect (crop fractions) of a map; from: its
    // input, if it reads one.
    void drawMapPass(fusion::SimpleRenderer& pass, bgfx::ViewId view, fusion::FrameBuffer* from,
                     fusion::FrameBuffer* to, const float rect[4]);
    fusion::FrameBuffer* acquireDisplacementMap();
    void loadMeshItems();
    void applyItemStrength(int32_t index, float v, bool force);
    void setOwnPassUniforms(int32_t mode);
    // The bound of the composed map (FaceAdjustMeshRendererBound.cpp).
    void initBound();
    void releaseBound();
    void resetComposedRect();
    void extendComposedRect(const float rect[4]);
    fusion::FrameBuffer* boundMap(fusion::FrameBuffer* composed);

    std::shared_ptr<fusion::SimpleRenderer> adjustRenderer_;
    // What the slider and item passes of a frame add up to.
    fusion::FrameBuffer* displacementMap_ = nullptr;
    int32_t adjustPassCount_ = 0;
    SliderMap reshapeParams_;
    float meshPassParam_ = 2.0f;
    std::shared_ptr<fusion::SimpleRenderer> meshRenderer_;
    int32_t meshPassCount_ = 0;
    float itemStrengths_[kItemCount] = {0.0f, 0.0f, 0.0f};
    ItemList templateItems_;
    ItemList workingItems_;
    float itemUniforms_[kMaxRecords * kRecordFloats] = {};
    std::shared_ptr<fusion::SimpleRenderer> boundRenderer_;
    std::shared_ptr<fusion::SimpleRenderer> spreadRenderer_;
    std::vector<fusion::FrameBuffer*> boundMaps_;
    fusion::FrameBuffer* boundedMap_ = nullptr;
    // What this frame's map passes changed, crop fractions (x0, y0, x1, y1).
    float composedRect_[4] = {};
    // What the next map pass can change, crop fractions (x0, y0, x1, y1).
    float sliderRect_[4] = {};
    float meshRect_[4] = {};
    // One quad per face region: corner (0 or 1 on each axis), face index.
    bgfx::VertexLayout regionLayout_;
    float regionVertices_[kMaxFaceRegions * 4 * 4] = {};
    uint16_t regionIndices_[kMaxFaceRegions * 6] = {};
    FaceList faces_;
    float cropRect_[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // x, y, width, height in detection-image pixels
    FilterPoint imageSize_ = {0.0f, 0.0f};
    std::vector<std::shared_ptr<FaceInfoOfPeople>> people_;
    uint8_t freshPeople_ = 0;
    float boundFix_ = 1.0f;
    int32_t edgeFadeMode_ = 1;
    float strengthGain_ = 1.0f;
    uint8_t angleFadeEnabled_ = 1;
    float yawFadeThreshold_ = 0.4f;

    // Per-frame scratch, kept so steady frames allocate nothing.
    FaceList frameFaces_;
    std::vector<float> frameWeights_;
    // The working items cut into batches; batching depends on the item
    // strengths alone, so it is redone only when one of them changed.
    ItemList batchedItems_;
    bool batchesStale_ = true;
    std::vector<MeshEntry> meshEntries_;
    // The frame pass's "u_faceRegion" and how many faces it describes.
    float faceRegions_[kMaxFaceRegions * kFaceRegionFloats] = {};
    int32_t faceRegionCount_ = 0;
    // The output size of the last render: persons are measured in it.
    uint32_t frameWidth_ = 0, frameHeight_ = 0;
};

}  // namespace nuvik
