/*
 * Owns one table texture and feeds its strength to the lookup shader. setLutImage swaps the
 * texture and records in hasLut_ whether the load gave a valid handle; needRender and render both
 * go by that flag. release drops texture and name together, so a table has to be named again
 * afterwards.
 */
#include "nuvik/beauty/src/lut/LookupLutRenderer.h"

#include <utility>

#include "nuvik/base/src/log/Logger.h"
#include "nuvik/beauty/src/EffectActivity.h"
#include "nuvik/beauty/src/TableTexture.h"
#include "nuvik/fusion_engine/src/Handles.h"
#include "nuvik/fusion_engine/src/ViewIds.h"

#define NUVIK_LOG_SOURCE "nuvik/beauty/src/lut/LookupLutRenderer"

namespace nuvik {

LookupLutRenderer::LookupLutRenderer(fusion::FusionEngine* engine, const std::string& name)
    : fusion::SimpleRenderer(engine, name, "vs_simple_lut", "fs_simple_lut", fusion::kEffectsView) {}

LookupLutRenderer::~LookupLutRenderer() {
    destroyTable();
}

void LookupLutRenderer::setLutImage(std::string name) {
    if (name.empty() || name == lutName_) {
        return;
    }
    lutName_ = std::move(name);
    // The old texture must go before its handle is overwritten, or nothing could free it any more.
    // The load reads lutName_ because name has been moved from.
    destroyTable();
    lutTexture_ = bindTableTexture(*this, lutName_.c_str());
    hasLut_ = bgfx::isValid(lutTexture_);
}

bool LookupLutRenderer::needRender() {
    return isActive(Activity::Table, intensity_) && hasLut_;
}

bool LookupLutRenderer::init() {
    NUVIK_LOG(LOG_LEVEL_INFO, 25, "nuvik::LookupLutRenderer::init", "LookupLutRenderer::init()");
    return fusion::SimpleRenderer::init();
}

void LookupLutRenderer::render() {
    if (!hasLut_) {
        // This zero persists: a table loaded later gives the pass no work until setIntensity is
        // called again.
        intensity_ = 0.0f;
    }
    setVec4("u_lutParams", intensity_, 0.0f, 0.0f, 0.0f);
    fusion::SimpleRenderer::render();
}

void LookupLutRenderer::release() {
    NUVIK_LOG(LOG_LEVEL_INFO, 18, "nuvik::LookupLutRenderer::release", "LookupLutRenderer::release()");
    destroyTable();
    lutName_.clear();
    fusion::SimpleRenderer::release();
}

void LookupLutRenderer::destroyTable() {
    fusion::destroyIfValid(lutTexture_);
    hasLut_ = false;
}

}  // namespace nuvik
