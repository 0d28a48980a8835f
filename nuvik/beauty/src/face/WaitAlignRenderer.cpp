#include "nuvik/beauty/src/face/WaitAlignRenderer.h"

namespace nuvik {

WaitAlignRenderer::WaitAlignRenderer(fusion::FusionEngine* engine, const std::string& name)
    : fusion::SimpleRenderer(engine, name, "vs_simple", "fs_simple", 0) {}

void WaitAlignRenderer::render() {
    if (condition_ && condition_() && action_) {
        action_();
    }
    drawEnabled_ = false;
    fusion::SimpleRenderer::render();
}

}  // namespace nuvik
