/*
 * Runs two supplied callbacks in order, the second depending on the first one's answer, then lets
 * the base renderer forward the frame.
 */
#include "nuvik/beauty/src/face/WaitAlignRenderer.h"

#include "nuvik/fusion_engine/src/ViewIds.h"

namespace nuvik {

WaitAlignRenderer::WaitAlignRenderer(fusion::FusionEngine* engine, const std::string& name)
    : fusion::SimpleRenderer(engine, name, "vs_simple", "fs_simple", fusion::kEffectsView) {}

void WaitAlignRenderer::render() {
    // An unset callback is skipped, because calling an empty std::function throws.
    if (condition_ && condition_() && action_) {
        action_();
    }
    drawEnabled_ = false;
    fusion::SimpleRenderer::render();
}

}  // namespace nuvik
