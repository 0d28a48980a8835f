// FusionEngine: starts the rendering layer for the render-graph engine, fixes
// the clear settings of the views the passes draw in, and carries the graph
// dumper. Shared by pointer with every renderer and graph built on it.
// The views and their clears: ViewIds.h.
#pragma once

#include <bgfx/bgfx.h>
#include <cstdint>

#include "nuvik/fusion_engine/src/process/GraphDumper.h"

namespace fusion {

class FusionEngine {
public:
    // True when the running renderer is the one asked for. A layer that is
    // already running keeps its first settings; the view clears are set again.
    bool init(uint32_t rendererType, uint16_t vendorId, uint32_t width, uint32_t height, uint32_t resetFlags,
              const bgfx::PlatformData* platformData, bgfx::CallbackI* callback);
    // Nothing to free: the rendering layer outlives this object.
    void release() {}

    // The renderer type asked for at start-up.
    uint32_t rendererType = 0;
    // Collects the nodes and edges of graph dumps.
    GrahpDumper dumper;
};

}  // namespace fusion
