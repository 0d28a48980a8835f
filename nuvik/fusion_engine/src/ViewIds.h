// The views of the rendering layer, one use each. Within a library frame the
// layer executes them in ascending order; the fusion engine sets their clears
// at start-up.
#pragma once

#include <bgfx/bgfx.h>

namespace fusion {

// Every effect, copy and read-back pass; cleared to 0x303030ff at start-up,
// frame-buffer-fetch passes and the smoothing suite drawn near faces only
// switch its clear off.
constexpr bgfx::ViewId kEffectsView = 0;
// The region-blur passes; never cleared.
constexpr bgfx::ViewId kRegionBlurView = 1;
// The optional conversion pass of the input planes.
constexpr bgfx::ViewId kInputConversionView = 2;
// The display pass and the read-back blit; cleared black.
constexpr bgfx::ViewId kDisplayView = 3;
// Cleared black and drawn in by no pass.
constexpr bgfx::ViewId kUnusedView = 4;
// The face reshaping's displacement-map passes, one view each, so that a
// frame's map passes run in one library frame in their order; the reshaping
// sets their clears.
constexpr bgfx::ViewId kFirstDisplacementMapView = 5;
constexpr uint32_t kDisplacementMapViewCount = 251;

}  // namespace fusion
