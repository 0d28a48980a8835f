// ROIRenderGraph: the region-blur graph. V1 (mode 1, what the constructor
// always makes): the frame blurred, then each face's landmark mesh drawn
// sharp onto it from the untouched frame. V2: an empty mask, the face boxes
// drawn into it, then the frame blurred where the mask is set. Both take the
// frame from a pass-through node "pass", so "roi" receives the untouched frame
// first and the blurred frame (V1) or mask (V2) second. Without faces the
// graph's result is the unchanged frame. The filter chain never builds it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "nuvik/fusion_engine/src/process/RenderGraph.h"
#include "nuvik/src/FaceAnalyzingManager.h"

namespace fusion {
class SimpleRenderer;
}

namespace nuvik {

class ROIBlurFactorRenderer;
class ROIBlurRendererV1;
class ROIBlurRendererV2;
class ROIRendererV1;
class ROIRendererV2;

class ROIRenderGraph : public fusion::RenderGraph {
public:
    ROIRenderGraph(fusion::FusionEngine* engine, const std::string& name);
    ~ROIRenderGraph() override;

    // Adds the selected variant's nodes and links; the owner then calls
    // updateGraph and init.
    virtual void initGraph();
    void setFaces(const FaceList& faces);
    uint8_t mode() const { return mode_; }

private:
    std::shared_ptr<fusion::SimpleRenderer> pass_;
    uint8_t mode_ = 1;
    std::shared_ptr<ROIRendererV1> roiV1_;
    std::shared_ptr<ROIBlurRendererV1> blurV1_;
    std::shared_ptr<ROIBlurRendererV2> blurV2_;
    std::shared_ptr<ROIBlurFactorRenderer> blurFactor_;
    std::shared_ptr<ROIRendererV2> roiV2_;
};

}  // namespace nuvik
