// RootRenderChain: the graph every frame runs through. It holds one instance
// of each effect and optional pass and links, in a fixed order, only those
// that have work: input conversion, read-texture, smoothing suite, lookup
// table, wait-for-alignment gate, cosmetic graph, face reshaping, display.
// With no member linked it has no output and nothing is read back.
//
// A lookup table that follows the smoothing suite is not a pass of its own:
// the suite draws it in its own pass (SmoothSuiteRenderer), which makes the
// same pixels one full-frame pass cheaper. The table member then stays
// unlinked but is not released, since it keeps the table the suite reads.
#pragma once

#include <memory>
#include <string>

#include "nuvik/fusion_engine/src/process/LinkedRenderGraph.h"

namespace fusion {
class DisplayRenderer;
class MVPRenderer;
class ReadTextureRenderer;
}  // namespace fusion

namespace nuvik {

class CosmeticRenderGraph;
class FaceAdjustMeshRenderer;
class FilterManager;
class LookupLutRenderer;
class ROIRenderGraph;
class SmoothSuiteGraph;
class WaitAlignRenderer;
struct NuvikUserData;

class RootRenderChain : public fusion::LinkedRenderGraph {
public:
    RootRenderChain(fusion::FusionEngine* engine, const std::string& name);
    ~RootRenderChain() override;

    // Makes and wires the members, links the active ones and initialises them.
    void initFilterChain(NuvikUserData* config, FilterManager* filterManager);
    // Re-links the active members; the chain is clean afterwards.
    void updateGraph() override;
    void logGraph();
    // The table was given to a suite that then found no program to draw it
    // with: the next updateGraph links the table's own pass.
    bool tableLostInSuite() const;
    // A setter switched an effect on or off: relink before the next render.
    void markDirty() { dirty_ = true; }
    // Whether the cosmetic graph or the face reshaping has work.
    bool faceEffectsActive() const;

    SmoothSuiteGraph* suite() const { return suite_.get(); }
    LookupLutRenderer* lookupLut() const { return lookupLut_.get(); }
    fusion::MVPRenderer* mvpRenderer() const { return mvpRenderer_.get(); }
    fusion::ReadTextureRenderer* readTexture() const { return readTexture_.get(); }
    WaitAlignRenderer* waitAlign() const { return waitAlign_.get(); }
    CosmeticRenderGraph* cosmetic() const { return cosmetic_.get(); }
    FaceAdjustMeshRenderer* faceAdjustMesh() const { return faceAdjustMesh_.get(); }
    // The region-blur graph: never made, so always null.
    ROIRenderGraph* roiGraph() const { return roiGraph_.get(); }
    fusion::DisplayRenderer* display() const { return display_.get(); }

private:
    bool chainFlag(uint32_t flag) const;

    std::shared_ptr<SmoothSuiteGraph> suite_;
    std::shared_ptr<LookupLutRenderer> lookupLut_;
    std::shared_ptr<fusion::MVPRenderer> mvpRenderer_;
    std::shared_ptr<fusion::ReadTextureRenderer> readTexture_;
    std::shared_ptr<WaitAlignRenderer> waitAlign_;
    std::shared_ptr<CosmeticRenderGraph> cosmetic_;
    std::shared_ptr<FaceAdjustMeshRenderer> faceAdjustMesh_;
    std::shared_ptr<ROIRenderGraph> roiGraph_;
    std::shared_ptr<fusion::DisplayRenderer> display_;
    NuvikUserData* config_ = nullptr;         // not owned
    FilterManager* filterManager_ = nullptr;  // not owned
};

}  // namespace nuvik
