// Fixture of the beauty renderer tests on EGL/llvmpipe: the resource root at
// the repository's resources (or at a folder without them), a frame drawn
// through a renderer and read back, and the shared default texture forgotten
// when the layer shuts down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"
#include "tests/nuvik/fusion_engine/RenderTestSupport.h"

namespace beauty_test {

class BeautyRenderTest : public fusion_test::GlRenderTest {
protected:
    void TearDown() override;

    // Points the resource root at a folder that holds no resources.
    void useEmptyResourceRoot();
    // Draws width x height B,G,R,A pixels through the renderer (initialised by
    // the caller) into a B,G,R,A target and answers the output's pixels; the
    // input holds them in inputFormat (B,G,R,A or R,G,B,A).
    std::vector<uint8_t> renderThrough(fusion::SimpleRenderer& renderer, const std::vector<uint8_t>& pixels,
                                       uint16_t width, uint16_t height,
                                       bgfx::TextureFormat::Enum inputFormat = bgfx::TextureFormat::BGRA8);
};

// The stored parameter of that name and kind, or null.
template <typename Kind>
Kind* parameterOf(const fusion::SimpleRenderer& renderer, const std::string& name) {
    return dynamic_cast<Kind*>(renderer.findParameter(name));
}

}  // namespace beauty_test
