// The chain's optional passes through the C interface on GL: with chain
// flags MVP and display (besides the engine's own) and no effect, the chain
// is input conversion -> display into its target, and a frame comes back as
// it went in, or mirrored when the conversion mirrors.
#include <gtest/gtest.h>

#include <vector>

#include "lumora/sdk/src/EngineHandle.h"
#include "lumora/sdk/src/GpuContextScope.h"
#include "lumora_engine.h"
#include "nuvik/fusion_engine/src/renderer/MVPRenderer.h"
#include "nuvik/src/FilterManager.h"
#include "nuvik/src/NuvikUserData.h"
#include "nuvik/src/RootRenderChain.h"
#include "tests/nuvik/fusion_engine/RenderTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace nuvik {
namespace {

constexpr uint32_t W = 64, H = 32;

TEST(OptionalPassesChainTest, ConversionAndDisplayCarryTheFrame) {
    const ImageInfo info{W, W, H, H, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
    void* handle = nullptr;
    const int created = lumora_engine_create_handle(&handle, &info, lumora_test::resourceDir().c_str());
    LUMORA_SKIP_WITHOUT_OPENGL(created == LUMORA_ERROR_NO_RENDERER);
    ASSERT_EQ(created, LUMORA_OK);
    lumora::NuvikEngine* engine = static_cast<lumora::EngineHandle*>(handle)->holder().engine();
    FilterManager* manager = engine->core().filterManager();
    RootRenderChain& chain = *manager->chain();
    // The chain reads the engine's configuration.
    const_cast<NuvikUserData&>(engine->config()).chainFlags |=
        NUVIK_FILTER_CHAIN_FLAG_MVP | NUVIK_FILTER_CHAIN_FLAG_DISPLAYER;
    {
        // The engine releases the GL context when a call returns; the chain
        // is driven here directly.
        const lumora::GpuContextScope gpu;
        chain.updateGraph();
        ASSERT_TRUE(chain.init());
    }
    EXPECT_NE(chain.findNode("mvpRenderer"), nullptr);
    EXPECT_NE(chain.findNode("display"), nullptr);
    EXPECT_EQ(chain.findNode("suite"), nullptr);

    std::vector<uint8_t> in = fusion_test::patternPixels(W, H, 21);
    for (size_t i = 3; i < in.size(); i += 4) in[i] = 255;
    std::vector<uint8_t> mirrored(in.size());
    for (uint32_t y = 0; y < H; ++y) {
        for (uint32_t x = 0; x < W; ++x) {
            for (int c = 0; c < 4; ++c) mirrored[(y * W + x) * 4 + c] = in[(y * W + (W - 1 - x)) * 4 + c];
        }
    }
    for (bool mirror : {false, true}) {
        chain.mvpRenderer()->setViewport(W, H, 0, mirror);
        std::vector<uint8_t> out(in.size());
        ASSERT_EQ(lumora_engine_run(handle, out.data(), in.data(), &info, nullptr, 0), LUMORA_OK);
        EXPECT_EQ(out, mirror ? mirrored : in) << "mirror " << mirror;
    }
    lumora_engine_destroy_handle(handle);
}

}  // namespace
}  // namespace nuvik
