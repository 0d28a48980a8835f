#include "nuvik/src/RootRenderChain.h"

#include <bgfx/bgfx.h>

#include "libs/time/src/TimeTrace.h"
#include "nuvik/beauty/src/cosmetic/CosmeticRenderGraph.h"
#include "nuvik/beauty/src/face/FaceAdjustMeshRenderer.h"
#include "nuvik/beauty/src/face/WaitAlignRenderer.h"
#include "nuvik/beauty/src/lut/LookupLutRenderer.h"
#include "nuvik/beauty/src/roi/ROIRenderGraph.h"
#include "nuvik/beauty/src/smooth_suite/SmoothSuiteGraph.h"
#include "nuvik/fusion_engine/src/FusionEngine.h"
#include "nuvik/fusion_engine/src/ViewIds.h"
#include "nuvik/fusion_engine/src/renderer/DisplayRenderer.h"
#include "nuvik/fusion_engine/src/renderer/MVPRenderer.h"
#include "nuvik/fusion_engine/src/renderer/ReadTextureRenderer.h"
#include "nuvik/src/CameraImageRecognizer.h"
#include "nuvik/src/FilterManager.h"
#include "nuvik/src/NuvikUserData.h"

namespace nuvik {

namespace {

// The input conversion's fragment shader by the configuration's input kind.
const char* mvpFragmentShader(uint32_t inputKind) {
    switch (inputKind) {
    case NUVIK_INPUT_KIND_NV12: return "fs_nv122rgb";
    case NUVIK_INPUT_KIND_YUV: return "fs_yuv2rgb";
    default: return "fs_simple";
    }
}

}  // namespace

RootRenderChain::RootRenderChain(fusion::FusionEngine* engine, const std::string& name)
    : fusion::LinkedRenderGraph(engine, name) {}

RootRenderChain::~RootRenderChain() {
    // The linked graph's nodes point at the members: drop the nodes first.
    clear();
    display_.reset();
    roiGraph_.reset();
    faceAdjustMesh_.reset();
    cosmetic_.reset();
    waitAlign_.reset();
    readTexture_.reset();
    mvpRenderer_.reset();
    lookupLut_.reset();
    suite_.reset();
}

// Answers false for every flag until a configuration is set. With chainFlags 10 (8 + 2) the
// conversion and display flags are set and the read-texture flag (4) is not.
bool RootRenderChain::chainFlag(uint32_t flag) const { return config_ && (config_->chainFlags & flag) != 0; }

// The null checks let this be asked before initFilterChain has made the members.
bool RootRenderChain::faceEffectsActive() const {
    return (cosmetic_ && cosmetic_->needRender()) || (faceAdjustMesh_ && faceAdjustMesh_->needRender());
}

void RootRenderChain::initFilterChain(NuvikUserData* config, FilterManager* filterManager) {
    timeutil::TimeTrace trace("initFilterChain", true);
    trace.start();
    filterManager_ = filterManager;
    config_ = config;

    fusion::FusionEngine* engine = engine_;
    mvpRenderer_ = std::make_shared<fusion::MVPRenderer>(engine, "mvpRenderer", "vs_yuv2rgb",
                                                         mvpFragmentShader(config ? config->inputKind : 0),
                                                         fusion::kInputConversionView);
    readTexture_ = std::make_shared<fusion::ReadTextureRenderer>(engine, "readTexture");
    suite_ = std::make_shared<SmoothSuiteGraph>(engine, "suite");
    waitAlign_ = std::make_shared<WaitAlignRenderer>(engine, "waitAlign");
    cosmetic_ = std::make_shared<CosmeticRenderGraph>(engine, "cosmetic");
    faceAdjustMesh_ = std::make_shared<FaceAdjustMeshRenderer>(engine, "faceAdjustMesh");
    display_ = std::make_shared<fusion::DisplayRenderer>(engine, "display");
    lookupLut_ = std::make_shared<LookupLutRenderer>(engine, "lookupLut");

    readTexture_->setPreRenderCallback([filterManager] { filterManager->prepareReadBuffer(); });
    readTexture_->setPostRenderCallback([filterManager] { filterManager->processReadBack(); });
    waitAlign_->setCondition([filterManager] { return filterManager->recognizer()->WaitComplete(); });
    waitAlign_->setAction([filterManager] { filterManager->deliverFaces(); });
    display_->setToFrameBuffer(chainFlag(NUVIK_FILTER_CHAIN_FLAG_DISPLAYER_TO_FRAMEBUFFER));

    updateGraph();
    init();
    dumpGraph();
    logGraph();
    bgfx::frame();
    trace.stop();
}

void RootRenderChain::updateGraph() {
    clear();
    const bool recognition = filterManager_ && filterManager_->needsRecognition();
    // Each member in the fixed order: linked when it has work, released otherwise.
    auto linkOrRelease = [this](fusion::Renderer* member, bool active) {
        if (active) {
            append(member);
        } else {
            member->release();
        }
    };
    linkOrRelease(mvpRenderer_.get(), chainFlag(NUVIK_FILTER_CHAIN_FLAG_MVP));
    linkOrRelease(readTexture_.get(), chainFlag(NUVIK_FILTER_CHAIN_FLAG_READ_TEXTURE) && recognition);
    const bool suiteActive = suite_->needRender();
    linkOrRelease(suite_.get(), suiteActive);
    if (suiteActive) {
        suite_->updateGraph();
    }
    const bool tableActive = lookupLut_->needRender();
    const bool tableInSuite = suiteActive && tableActive && suite_->renderer().canDraw();
    suite_->renderer().setFollowingTable(tableInSuite ? lookupLut_.get() : nullptr);
    if (!tableInSuite) {
        linkOrRelease(lookupLut_.get(), tableActive);
    }
    linkOrRelease(waitAlign_.get(), recognition);
    const bool cosmeticActive = cosmetic_->needRender();
    linkOrRelease(cosmetic_.get(), cosmeticActive);
    if (cosmeticActive) {
        cosmetic_->updateGraph();
    }
    linkOrRelease(faceAdjustMesh_.get(), faceAdjustMesh_->needRender());
    linkOrRelease(display_.get(), chainFlag(NUVIK_FILTER_CHAIN_FLAG_DISPLAYER));
    fusion::RenderGraph::updateGraph();
}

bool RootRenderChain::tableLostInSuite() const {
    return suite_->renderer().followingTable() != nullptr && !suite_->renderer().canDraw();
}

void RootRenderChain::logGraph() {
    // Emptied before registering, so the dump holds the present graph and no entries of an earlier
    // one.
    engine_->dumper.clear();
    registerWithDumper();
    engine_->dumper.dump();
}

}  // namespace nuvik
