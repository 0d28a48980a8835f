#include "nuvik/beauty/src/roi/ROIBlurRenderer.h"

namespace nuvik {

bool ROIBlurRenderer::init() {
    fusion::SimpleRenderer::init();
    return true;
}

void ROIBlurRenderer::render() {
    if (inputs_.empty()) {
        return;  // nothing to blur or to hand on
    }
    if (drawEnabled_ && inputWidth_ > 0 && inputHeight_ > 0) {
        setVec4("u_param", radius_ / float(inputWidth_), radius_ / float(inputHeight_), 0.0f, 0.0f);
    }
    fusion::SimpleRenderer::render();
}

}  // namespace nuvik
