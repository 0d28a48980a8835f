/*
 * Turns the blur footprint from texels into fractions of the input size; with both offsets within
 * 0.001 of zero, it switches drawing off instead.
 */
#include "nuvik/beauty/src/cosmetic/DeepBlurRenderer.h"

#include <cmath>

namespace nuvik {

void DeepBlurRenderer::render() {
    const bool blurs = std::fabs(double(texelOffsetX_)) > 0.001 || std::fabs(double(texelOffsetY_)) > 0.001;
    if (blurs) {
        // On an input 360 wide, 3.4 texels become about 0.0094.
        setVec4("u_texelOffset", texelOffsetX_ / static_cast<float>(inputWidth_),
                texelOffsetY_ / static_cast<float>(inputHeight_), 0.0f, 0.0f);
    }
    drawEnabled_ = blurs;
    fusion::SimpleRenderer::render();
}

}  // namespace nuvik
