#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "lumora/sdk/src/NuvikEngine.h"

namespace {

constexpr uint32_t W = 8, H = 4;

EffectParam param(uint32_t code, float value, const char* name = "") {
    EffectParam p{};
    p.code = code;
    p.value = value;
    std::strncpy(p.name, name, sizeof p.name - 1);
    return p;
}

class ParameterDispatchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(engine.init(), LUMORA_OK); }

    void frame(const std::vector<EffectParam>& params) {
        const ImageInfo info{W, W, H, H, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
        engine.run(out.data(), in.data(), info, params);
    }
    const nuvik::Nuvik& core() { return engine.core(); }

    lumora::NuvikEngine engine{ImageInfo{W, W, H, H, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA}};
    std::vector<uint8_t> in = std::vector<uint8_t>(W * H * 4, 0x40), out = std::vector<uint8_t>(W * H * 4);
};

TEST_F(ParameterDispatchTest, SmoothingIdsKeepWhatIsAbsent) {
    frame({param(0x001, 0.1f), param(0x002, 0.4f), param(0x003, 0.2f)});
    // Ids 1 and 3 only: the second value stays; a later record of an id wins.
    frame({param(0x001, 0.3f), param(0x003, 0.6f), param(0x003, 0.7f)});
    EXPECT_FLOAT_EQ(core().smoothParams().first, 0.3f);
    EXPECT_FLOAT_EQ(core().smoothParams().second, 0.4f);
    EXPECT_FLOAT_EQ(core().smoothParams().third, 0.7f);
    // A frame without smoothing records changes nothing.
    frame({});
    EXPECT_FLOAT_EQ(core().smoothParams().first, 0.3f);
    EXPECT_EQ(out, in);
}

TEST_F(ParameterDispatchTest, RecordsReachTheirSettersOrAreDropped) {
    frame({
        param(0x007, 0.9f, "dropped.png"),     // base id 7: consumed, no effect
        param(0x000, 0.8f, "tables/warm.png"),  // base id 0: the lookup table
        param(0x1005, 0.5f),                    // cosmetic id 5
        param(0x2000 | 206, 0.3f),              // not a reshape slider
        param(0x2000 | 403, 0.25f),             // a reshape slider
        param(0x3002, 0.75f),                   // mesh item 2
        param(0x4001, 1.0f),                    // category 0x4000: ignored
        param(0xF003, 1.0f),                    // category 0xF000: ignored
    });
    EXPECT_EQ(core().lutPath(), "tables/warm.png");
    EXPECT_FLOAT_EQ(core().lutIntensity(), 0.8f);
    EXPECT_EQ(core().cosmeticStrengths(), (std::map<uint32_t, float>{{5, 0.5f}}));
    EXPECT_EQ(core().reshapeParams(), (std::map<uint32_t, float>{{403, 0.25f}}));
    EXPECT_EQ(core().meshItemStrengths(), (std::map<uint32_t, float>{{2, 0.75f}}));
    EXPECT_FLOAT_EQ(core().smoothParams().first, 0.0f);
    EXPECT_FLOAT_EQ(core().smoothParams().third, 0.0f);
}

TEST_F(ParameterDispatchTest, SmoothingRecordsLeaveTheListBeforeRouting) {
    std::vector<EffectParam> list = {param(0x001, 0.5f), param(0x1001, 0.2f), param(0x00A, 0.1f),
                                     param(0x000, 0.3f, "t.png")};
    engine.applySmoothParams(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].code, 0x1001u);
    EXPECT_EQ(list[1].code, 0x000u);
    EXPECT_FLOAT_EQ(core().smoothParams().first, 0.5f);
}

}  // namespace
