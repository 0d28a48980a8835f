// The table of effects is sound, and the README's table of effect codes says
// what it holds, row by row.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "nuvik/beauty/src/EffectTable.h"

namespace {

TEST(EffectTableTest, CodesAreUniqueAndNeutralValuesLieInTheirRanges) {
    std::set<uint32_t> codes;
    for (const nuvik::EffectEntry& entry : nuvik::kEffects) {
        // insert() answers false in second when the code is already in the set, which exposes a
        // duplicate.
        EXPECT_TRUE(codes.insert(entry.code).second) << entry.name;
        // Addresses are compared, so the lookup has to return the table's own entry; an equal copy
        // would fail.
        EXPECT_EQ(nuvik::findEffect(entry.code), &entry) << entry.name;
        EXPECT_EQ(nuvik::findEffectByName(nuvik::effectCategory(entry), entry.name), &entry);
        EXPECT_LE(entry.low, entry.neutral) << entry.name;
        EXPECT_LE(entry.neutral, entry.high) << entry.name;
        EXPECT_EQ(nuvik::storedEffectValue(entry, entry.neutral), 0.0f) << entry.name;
        // Only the cosmetic graph and the face reshaping need the host's faces.
        const uint32_t category = nuvik::effectCategory(entry);
        EXPECT_EQ(entry.needsFaces, category != LUMORA_EFFECT_BASE) << entry.name;
    }
    EXPECT_EQ(nuvik::findEffect(LUMORA_EFFECT_RESHAPE | 206u), nullptr);
    // Cut to 12 bits, 0x1001 would become 1, so the lookup has to refuse the id instead of masking
    // it.
    EXPECT_EQ(nuvik::findEffect(LUMORA_EFFECT_RESHAPE, 0x1001u), nullptr) << "an id beyond 12 bits";
}

TEST(EffectTableTest, TheReadmeListsEveryCodeWithItsRangeAndFaces) {
    std::ifstream file(LUMORA_SOURCE_DIR "/README.md");
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    const std::string readme = text.str();
    for (const nuvik::EffectEntry& entry : nuvik::kEffects) {
        char row[96];
        // Code 0x1001 gives "| 0x1001 | ", so the README needs four upper-case hex digits and
        // exactly these spaces.
        std::snprintf(row, sizeof row, "| 0x%04X | ", entry.code);
        const size_t at = readme.find(row);
        ASSERT_NE(at, std::string::npos) << row << " (" << entry.name << ")";
        // On a last line without a newline, find() gives npos and substr() simply stops at the end
        // of the text.
        const std::string line = readme.substr(at, readme.find('\n', at) - at);
        // %g drops trailing zeros: a range from -1 to 0.5 has to read "-1..0.5" in the README.
        std::snprintf(row, sizeof row, " | %g..%g | %s | ", double(entry.low), double(entry.high),
                      entry.needsFaces ? "yes" : "no");
        EXPECT_NE(line.find(row), std::string::npos) << line << "\nexpected" << row;
    }
}

}  // namespace
