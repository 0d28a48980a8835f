/*
 * Checks the sample host's command line parser and the warnings it derives from the parsed effect
 * parameters. Tables of cases go through a small argv adapter for the parser, while the warning
 * tests build effect records directly and pass a flag that says whether faces are available. The
 * effect table itself drives one test, so a new entry is covered without a new case here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "ParamWarnings.h"
#include "nuvik/beauty/src/EffectTable.h"
#include "tests/support/EngineFixture.h"

namespace {

// Takes args by value because the program name is inserted in front and the parser receives
// writable pointers into these strings. The pointers are collected only after that insertion,
// which may move the strings, and they stay valid until the call returns.
bool parse(std::vector<std::string> args, HostOptions& options, std::string& error) {
    args.insert(args.begin(), "lumora-host");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(&arg[0]);
    return parseHostOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(HostOptionsTest, CommandLines) {
    struct Case { std::vector<std::string> args; const char* error; };
    // The size rows fix the limit at 16384 per side: 16384x16384 passes while 16385x2 fails,
    // although its area is tiny. The code 0x100000001 needs 33 bits; cut to 32 it would become 1
    // and pass for a different effect, so it has to be refused.
    const Case cases[] = {
        {{"--input", "a.png"}, ""},
        {{"--input", "a.png", "--bogus", "1"}, "unknown option: --bogus"},
        {{"--input", "a.png", "--smooth"}, "missing value after --smooth"},
        {{"--input", "a.png", "--smooth", "much"}, "bad value for --smooth: much"},
        // The raw size is checked before a frame of it is allocated.
        {{"--input", "a.raw", "--size", "100000x100000", "--input-format", "bgra"}, "bad value for --size"},
        {{"--input", "a.raw", "--size", "16385x2"}, "bad value for --size"},
        {{"--input", "a.raw", "--size", "0x2"}, "bad value for --size"},
        {{"--input", "a.raw", "--size", "-2x2"}, "bad value for --size"},
        {{"--input", "a.raw", "--size", "16384x16384"}, ""},
        {{"--input", "a.png", "--param", "0x100000001=1"}, "bad value for --param"},
        {{"--input", "a.png", "--frames", "0"}, "bad value for --frames"},
        {{"--smooth", "0.5"}, "no --input given"},
    };
    for (const Case& c : cases) {
        HostOptions options;
        std::string error;
        const bool ok = parse(c.args, options, error);
        EXPECT_EQ(ok, c.error[0] == '\0') << c.args.back() << ": " << error;
        // Position 0 means the message must begin with the expected text, while the offending
        // value after it may be left out of a row, as the size rows do.
        EXPECT_EQ(error.find(c.error), 0u) << c.args.back() << ": " << error;
    }
}

// Codes the engine ignores and strengths it does not use as given are named
// with what the engine does instead; sound parameters pass silently.
TEST(HostOptionsTest, ParameterWarningsSayWhatTheEngineDoes) {
    struct Case { uint32_t code; float value; const char* warning; };
    // The same number can be fine for one code and not for another: -0.5 is silent for 0x2002,
    // whose range reaches down to -1, but -0.2 for 0x001 is reported as off. For 0x001 exactly -1
    // has its own meaning, so it must not get the general message about negatives.
    const Case cases[] = {
        {0x001, 0.5f, ""},
        {0x000, 1.0f, ""},
        {0x2002, -0.5f, ""},  // a two-sided reshape slider
        {0x1007, 1.0f, ""},
        {0x3002, 0.0f, ""},
        {0x4001, 0.5f, "unknown code: the engine ignores it"},
        {0x007, 0.5f, "unknown code"},
        {0x2206, 0.5f, "unknown code"},
        {0x3003, 0.5f, "unknown code"},
        {0x001, -0.2f, "negative: the engine takes it as 0, off"},
        {0x001, -1.0f, "-1 keeps the smoothing suite's current value"},
        {0x000, 1.5f, "above 1: the engine uses 1"},
        {0x2002, -3.0f, "below -1: the engine uses -1"},
        {0x1000, std::nanf(""), "not a number: the engine leaves this effect off"},
        {0x001, std::nanf(""), "not a number: the engine leaves this effect off"},
        {0x2001, std::nanf(""), "not a number: the engine leaves this effect off"},
        {0x3000, std::nanf(""), "not a number: the engine leaves this effect off"},
        {0x10001, 0.5f, "bits above 15 are not looked at: the engine reads code 0x0001"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> warnings = paramWarnings({lumora_test::effect(c.code, c.value)}, true);
        if (c.warning[0] == '\0') {
            // The streamed text is evaluated only when the expectation fails, so front() is not
            // called on an empty vector.
            EXPECT_TRUE(warnings.empty()) << std::hex << c.code << ": " << warnings.front();
        } else {
            // Ends the test on a wrong count, before the first element is read.
            ASSERT_EQ(warnings.size(), 1u) << std::hex << c.code;
            EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        }
    }
}

// Every named effect of the table parses by its name into its code, and
// only within its own option.
TEST(HostOptionsTest, EveryNamedEffectOfTheTableParses) {
    const struct {
        const char* option;
        uint32_t category;
    } options[] = {{"--cosmetic", LUMORA_EFFECT_COSMETIC},
                   {"--reshape", LUMORA_EFFECT_RESHAPE},
                   {"--item", LUMORA_EFFECT_MESH_ITEM}};
    for (const auto& o : options) {
        for (const nuvik::EffectEntry& entry : nuvik::kEffects) {
            // Fresh options for each pair keep earlier parameters out, which the count of exactly
            // one below relies on.
            HostOptions parsed;
            std::string error;
            const bool own = nuvik::effectCategory(entry) == o.category;
            // Each name is tried with all three options, so the refusals are tested as well: a
            // reshape name given to --cosmetic has to fail.
            EXPECT_EQ(parse({"--input", "a.png", o.option, std::string(entry.name) + "=0.25"}, parsed, error), own)
                << o.option << " " << entry.name;
            if (own) {
                ASSERT_EQ(parsed.params.size(), 1u);
                EXPECT_EQ(parsed.params[0].code, entry.code) << entry.name;
                // Exact comparison works because 0.25 has an exact binary form.
                EXPECT_EQ(parsed.params[0].value, 0.25f);
            }
        }
    }
}

// A value given twice, and a face effect without faces, are named.
TEST(HostOptionsTest, WarningsOfRepeatsAndOfFaceEffectsWithoutFaces) {
    using lumora_test::effect;
    const std::vector<EffectParam> twice = {effect(LUMORA_EFFECT_COSMETIC_TEETH, 0.5f),
                                            effect(LUMORA_EFFECT_COSMETIC_TEETH, 0.7f)};
    // Two values for one code give one warning, and it quotes the later value, 0.7 rather than
    // 0.5.
    std::vector<std::string> warnings = paramWarnings(twice, true);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("0x1007=0.7: given twice"), std::string::npos) << warnings[0];

    const std::vector<EffectParam> faceEffects = {effect(LUMORA_EFFECT_SMOOTH, 0.5f),
                                                  effect(LUMORA_EFFECT_RESHAPE_SLIM, 0.5f),
                                                  effect(LUMORA_EFFECT_COSMETIC_SKIN, 0.5f)};
    EXPECT_TRUE(paramWarnings(faceEffects, true).empty());
    // The same three effects passed silently with faces. Without them the single warning names the
    // slim effect, second in the list, so smoothing does not count as needing faces and the skin
    // effect after it adds no warning of its own.
    warnings = paramWarnings(faceEffects, false);
    ASSERT_EQ(warnings.size(), 1u) << "one warning for all face effects";
    EXPECT_NE(warnings[0].find("0x2001=0.5: this effect draws only on tracked faces, and no --faces was given"),
              std::string::npos)
        << warnings[0];
    // A face effect at strength 0 draws nothing, so it must not trigger the missing-faces warning.
    EXPECT_TRUE(paramWarnings({effect(LUMORA_EFFECT_RESHAPE_SLIM, 0.0f)}, false).empty()) << "off needs no faces";
}

}  // namespace
