#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "lumora/sdk/src/NuvikEngine.h"
#include "lumora/sdk/src/ResourceDirectory.h"
#include "nuvik/beauty/src/cosmetic/CosmeticRenderGraph.h"
#include "nuvik/beauty/src/face/FaceAdjustMeshRenderer.h"
#include "nuvik/beauty/src/lut/LookupLutRenderer.h"
#include "nuvik/beauty/src/smooth_suite/SmoothSuiteGraph.h"
#include "nuvik/src/FilterManager.h"
#include "nuvik/src/RootRenderChain.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FailureCapture.h"

namespace {

constexpr uint32_t W = 8, H = 4;

EffectParam param(uint32_t code, float value, const char* name = "") { return lumora_test::effect(code, value, name); }

class ParameterDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        lumora::setResourceDirectory(lumora_test::resourceDir());
        ASSERT_EQ(engine.init(), LUMORA_OK);
    }

    void frame(const std::vector<EffectParam>& params) {
        const ImageInfo info{W, W, H, H, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
        engine.run(out.data(), in.data(), info, params);
    }
    // The setters' effects, observed at the chain members that receive them.
    nuvik::RootRenderChain& chain() { return *engine.core().filterManager()->chain(); }
    const nuvik::SmoothSuiteGraph& suite() { return *chain().suite(); }

    lumora::NuvikEngine engine{ImageInfo{W, W, H, H, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA}};
    std::vector<uint8_t> in = std::vector<uint8_t>(W * H * 4, 0x40), out = std::vector<uint8_t>(W * H * 4);
};

TEST_F(ParameterDispatchTest, SmoothingIdsKeepWhatIsAbsent) {
    frame({param(0x001, 0.1f), param(0x002, 0.4f), param(0x003, 0.2f)});
    // Ids 1 and 3 only: the second value stays; a later record of an id wins.
    frame({param(0x001, 0.3f), param(0x003, 0.6f), param(0x003, 0.7f)});
    EXPECT_FLOAT_EQ(suite().param1(), 0.3f);
    EXPECT_FLOAT_EQ(suite().param2(), 0.4f);
    EXPECT_FLOAT_EQ(suite().param3(), 0.7f);
    // A frame without smoothing records changes nothing.
    frame({});
    EXPECT_FLOAT_EQ(suite().param1(), 0.3f);
}

TEST_F(ParameterDispatchTest, RecordsReachTheirSettersOrAreDropped) {
    frame({
        param(0x007, 0.9f, "dropped.png"),     // base id 7: consumed, no effect
        param(0x000, 0.8f, "tables/warm.png"),  // base id 0: the lookup table
        param(0x1001, 0.005f),                  // cosmetic id 1 (wrinkles), too weak to link
        param(0x4001, 1.0f),                    // category 0x4000: ignored
        param(0xF003, 1.0f),                    // category 0xF000: ignored
    });
    EXPECT_EQ(chain().lookupLut()->lutPath(), "tables/warm.png");
    EXPECT_FLOAT_EQ(chain().lookupLut()->intensity(), 0.8f);
    EXPECT_FLOAT_EQ(chain().cosmetic()->wrinkleSmoothGraph().wrinkleRenderer().strength(), 0.005f);
    EXPECT_FLOAT_EQ(suite().param1(), 0.0f);
    EXPECT_FLOAT_EQ(suite().param3(), 0.0f);
    // Reshaping switches on and rebuilds the chain, which releases the table
    // that never loaded: these records come in a frame of their own.
    frame({
        param(0x2000 | 206, 0.3f),  // not a reshape slider
        param(0x2000 | 403, 0.25f), // a reshape slider
        param(0x3002, 0.75f),       // mesh item 2
    });
    using Sliders = nuvik::FaceAdjustMeshRenderer::SliderMap;
    EXPECT_EQ(chain().faceAdjustMesh()->reshapeParams(), (Sliders{{403, 0.25f}}));
    const float* items = chain().faceAdjustMesh()->itemStrengths();
    EXPECT_EQ(std::vector<float>(items, items + 3), (std::vector<float>{0.0f, 0.0f, 0.75f}));
}

// Of several colour-table records in one call only the last one's strength
// counts, with the last table named: that table alone is loaded (here none
// exists, and only its failure is heard). An empty name keeps the table.
TEST_F(ParameterDispatchTest, OfSeveralTableRecordsOnlyTheLastTableIsLoaded) {
    lumora_test::FailureCapture failures;
    std::vector<EffectParam> records;
    for (int i = 0; i < 50; ++i) records.push_back(param(0x000, 0.1f, i % 2 ? "tables/a.png" : "tables/b.png"));
    records.push_back(param(0x000, 0.6f, "tables/c.png"));
    records.push_back(param(0x000, 0.7f, ""));
    frame(records);
    EXPECT_EQ(chain().lookupLut()->lutPath(), "tables/c.png");
    EXPECT_FLOAT_EQ(chain().lookupLut()->intensity(), 0.7f);
    ASSERT_EQ(failures.messages().size(), 1u);
    EXPECT_NE(failures.messages()[0].find("tables/c.png"), std::string::npos) << failures.messages()[0];
}

TEST_F(ParameterDispatchTest, SmoothingRecordsLeaveTheListBeforeRouting) {
    std::vector<EffectParam> list = {param(0x001, 0.5f), param(0x1001, 0.2f), param(0x00A, 0.1f),
                                     param(0x000, 0.3f, "t.png")};
    engine.applySmoothParams(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].code, 0x1001u);
    EXPECT_EQ(list[1].code, 0x000u);
    EXPECT_FLOAT_EQ(suite().param1(), 0.5f);
}

}  // namespace
