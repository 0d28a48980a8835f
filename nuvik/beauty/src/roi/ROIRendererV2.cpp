/*
 * Decides on each render whether to blur, from the faces and the input size, and gives the shader
 * its sizes.
 */
#include "nuvik/beauty/src/roi/ROIRendererV2.h"

namespace nuvik {

bool ROIRendererV2::init() {
    fusion::SimpleRenderer::init();
    return true;
}

void ROIRendererV2::render() {
    if (inputs_.empty()) {
        return;
    }
    // The size tests keep the divisions below from dividing by zero.
    drawEnabled_ = !faces_.empty() && inputWidth_ > 0 && inputHeight_ > 0;
    if (drawEnabled_) {
        const float width = float(inputWidth_), height = float(inputHeight_);
        // At 800x400 the last two values are 0.005 and 0.01.
        setVec4("u_param", width, height, blurSize_[0] / width, blurSize_[1] / height);
    }
    fusion::SimpleRenderer::render();
}

}  // namespace nuvik
