/*
 * Builds the renderers of one of two region-blur variants, wires them into a graph and passes the
 * face list on to them. The constructor picks the variant through mode_, and initGraph and
 * setFaces branch on the same value. The pointers of the variant not built stay null, so the three
 * branches must agree.
 */
#include "nuvik/beauty/src/roi/ROIRenderGraph.h"

#include "nuvik/beauty/src/roi/ROIBlurFactorRenderer.h"
#include "nuvik/beauty/src/roi/ROIBlurRendererV1.h"
#include "nuvik/beauty/src/roi/ROIBlurRendererV2.h"
#include "nuvik/beauty/src/roi/ROIRendererV1.h"
#include "nuvik/beauty/src/roi/ROIRendererV2.h"
#include "nuvik/fusion_engine/src/ViewIds.h"

namespace nuvik {

ROIRenderGraph::ROIRenderGraph(fusion::FusionEngine* engine, const std::string& name)
    : fusion::RenderGraph(engine, name) {
    pass_ = std::make_shared<fusion::SimpleRenderer>(engine, "pass", "vs_simple", "fs_simple",
                                                   fusion::kEffectsView);
    // This node only forwards the frame, giving both branches below it the same source.
    pass_->setDrawEnabled(false);
    mode_ = 1;
    if (mode_ == 1) {
        roiV1_ = std::make_shared<ROIRendererV1>(engine, "roi");
        blurV1_ = std::make_shared<ROIBlurRendererV1>(engine, "roiBlur");
    } else {
        blurV2_ = std::make_shared<ROIBlurRendererV2>(engine, "roiBlur");
        blurFactor_ = std::make_shared<ROIBlurFactorRenderer>(engine, "roiBlurFator");
        roiV2_ = std::make_shared<ROIRendererV2>(engine, "roi");
    }
}

ROIRenderGraph::~ROIRenderGraph() {
    // The nodes point at the renderers: drop them first.
    clear();
    roiV2_.reset();
    blurFactor_.reset();
    blurV2_.reset();
    blurV1_.reset();
    roiV1_.reset();
    pass_.reset();
}

void ROIRenderGraph::initGraph() {
    addRenderer(pass_.get(), "pass");
    if (mode_ == 1) {
        addRenderer(roiV1_.get(), "roi");
        addRenderer(blurV1_.get(), "roiBlur");
        // roi is linked to pass before roiBlur, matching ROIRendererV1, which treats input 0 as
        // the untouched frame and input 1 as the blurred one.
        link("pass", "roi");
        link("pass", "roiBlur");
        link("roiBlur", "roi");
        return;
    }
    addRenderer(blurV2_.get(), "roiBlur");
    addRenderer(blurFactor_.get(), "roiBlurFator");
    addRenderer(roiV2_.get(), "roi");
    link("pass", "roi");
    link("pass", "roiBlur");
    // The mask goes through the box pass before it reaches roi. Links find nodes by name, so these
    // strings must equal those given to addRenderer.
    link("roiBlur", "roiBlurFator");
    link("roiBlurFator", "roi");
}

void ROIRenderGraph::setFaces(const FaceList& faces) {
    const bool hasFaces = !faces.empty();
    if (mode_ == 1) {
        // The blur pass keeps no face list and learns of faces only through this flag, so it has
        // to be set together with the list of the roi pass.
        blurV1_->setDrawEnabled(hasFaces);
        roiV1_->setFaces(faces);
        return;
    }
    blurV2_->setDrawEnabled(hasFaces);
    blurFactor_->setFaces(faces);
    roiV2_->setFaces(faces);
}

}  // namespace nuvik
