/*
 * Creates the copy nodes of the smoothing graphs and sizes the reduced one from the input and the
 * on/off state.
 */
#include "nuvik/beauty/src/cosmetic/PassNode.h"

#include <algorithm>
#include <cmath>

#include "nuvik/fusion_engine/src/ViewIds.h"

namespace nuvik {

namespace {

constexpr double kSmallSide = 360.0;

}  // namespace

std::shared_ptr<fusion::SimpleRenderer> makePassNode(fusion::FusionEngine* engine, const std::string& name) {
    return std::make_shared<fusion::SimpleRenderer>(engine, name, "vs_simple", "fs_simple", fusion::kEffectsView);
}

fusion::OutputSize applySmallNodeRule(fusion::SimpleRenderer& small, uint32_t width, uint32_t height, bool active) {
    fusion::OutputSize size{width, height};
    if (active) {
        const float shorter = static_cast<float>(std::min(double(width), double(height)));
        // 1920 x 1080 gives 360 / 1080, so 640 x 360. The cap at 1 also covers a zero side, where
        // the quotient is infinite and the size stays as it is.
        const float scale = std::min(1.0f, static_cast<float>(kSmallSide / shorter));
        size.width = static_cast<uint32_t>(std::lround(static_cast<float>(width) * scale));
        size.height = static_cast<uint32_t>(std::lround(static_cast<float>(height) * scale));
    }
    // Set in both states, so switching off also undoes an earlier reduction.
    small.setOutputSize(size.width, size.height);
    small.setDrawEnabled(active);
    return size;
}

}  // namespace nuvik
