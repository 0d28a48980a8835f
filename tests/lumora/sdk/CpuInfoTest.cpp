/*
 * Checks the processor query from two sides: the shared instance against what Linux lists in
 * /proc/cpuinfo, and an object built on a scripted register function, so that a processor without
 * leaf 7 can be tested on any machine. A last case flips the process-wide switch that hides AVX2
 * and turns it off again, so that later tests see the real processor.
 */
#include "lumora/sdk/src/CpuInfo.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// The first value of a "key : value" line of /proc/cpuinfo.
std::string cpuinfoField(const std::string& key) {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(':');
        // The key is compared as a prefix because padding may stand between the name and the
        // colon. A short key would therefore also match a longer name that begins with it.
        if (colon != std::string::npos && line.compare(0, key.size(), key) == 0) {
            const size_t start = line.find_first_not_of(' ', colon + 1);
            return start == std::string::npos ? "" : line.substr(start);
        }
    }
    return "";
}

// A made-up processor: leaf 0 reports 6 standard leaves, no leaf 7.
CpuInfo::Registers oldIntel(int32_t leaf) {
    // Extended leaves are negative as int32_t; the cast makes them match the unsigned case labels.
    switch (static_cast<uint32_t>(leaf)) {
    case 0:
        // The order is EAX, EBX, ECX, EDX, lowest byte first: 0x756e6547 holds 47 65 6e 75,
        // "Genu". The vendor text reads EBX, EDX, ECX, which is why "ntel" stands ahead of "ineI"
        // here.
        return {6, 0x756e6547, 0x6c65746e, 0x49656e69};  // "Genu", "ntel", "ineI"
    case 1:
        return {0, 0, 0x00100000, 0x04000000};  // SSE4.2, SSE2
    case 7:
        return {0, 0x20, 0, 0};  // AVX2 bit, never read: beyond leaf 6
    case 0x80000000u:
        return {static_cast<int32_t>(0x80000004u), 0, 0, 0};
    case 0x80000002u:
        return {0x20656e4f, 0x41205550, 0, 0};  // "One ", "PU A"
    default:
        return {0, 0, 0, 0};
    }
}

}  // namespace

TEST(CpuInfoTest, MatchesTheKernelsViewOfThisMachine) {
    const CpuInfo& info = CpuInfo::instance();
    EXPECT_EQ(info.vendor, cpuinfoField("vendor_id"));
    EXPECT_EQ(info.isIntel, info.vendor == "GenuineIntel");
    EXPECT_EQ(info.isAMD, info.vendor == "AuthenticAMD");
    EXPECT_EQ(static_cast<int32_t>(info.data.size()), info.nIds + 1);
    // The count goes through uint32_t before widening, or the sign would be extended. A highest
    // leaf of 0x80000004 gives 4 + 1 = 5 entries.
    EXPECT_EQ(static_cast<int64_t>(info.extdata.size()),
              static_cast<int64_t>(static_cast<uint32_t>(info.nExIds)) - 0x80000000LL + 1);
    if (info.nExIds >= static_cast<int32_t>(0x80000004u)) {
        EXPECT_NE(info.brand, "");
        EXPECT_NE(info.brand.find(cpuinfoField("model name")), std::string::npos) << info.brand;
    }

    std::istringstream flagList(cpuinfoField("flags"));
    // Whole words are compared, since a search in the text would find "lm" inside "lahf_lm".
    const std::set<std::string> flags{std::istream_iterator<std::string>(flagList), {}};
    struct Case {
        const char* flag;
        uint32_t word;
        int bit;
    } cases[] = {
        {"fpu", info.f_1_EDX, 0},     {"sse2", info.f_1_EDX, 26},   {"sse4_2", info.f_1_ECX, 20},
        {"popcnt", info.f_1_ECX, 23}, {"bmi1", info.f_7_EBX, 3},    {"avx2", info.f_7_EBX, 5},
        {"bmi2", info.f_7_EBX, 8},    {"lm", info.f_81_EDX, 29},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(flags.count(c.flag) == 1, ((c.word >> c.bit) & 1u) == 1u) << c.flag;
    }
    EXPECT_EQ(CpuInfo::hasAvx2(), flags.count("avx2") == 1);
}

TEST(CpuInfoTest, AProcessorWithoutLeaf7LacksAvx2) {
    const CpuInfo info(&oldIntel);
    EXPECT_EQ(info.nIds, 6);
    EXPECT_EQ(info.vendor, "GenuineIntel");
    EXPECT_TRUE(info.isIntel);
    EXPECT_FALSE(info.isAMD);
    EXPECT_EQ(info.f_1_ECX, 0x00100000u);
    EXPECT_EQ(info.f_1_EDX, 0x04000000u);
    EXPECT_EQ(info.f_7_EBX, 0u);
    EXPECT_FALSE(info.avx2());
    EXPECT_EQ(info.extdata.size(), 5u);
    // The two filled registers give eight characters; the zero bytes after them must not show up
    // in the string.
    EXPECT_EQ(info.brand, "One PU A");
}

TEST(CpuInfoTest, TheTestSwitchHidesAvx2) {
    const bool real = CpuInfo::hasAvx2();
    CpuInfo::forceNoAvx2ForTest(true);
    EXPECT_FALSE(CpuInfo::hasAvx2());
    CpuInfo::forceNoAvx2ForTest(false);
    EXPECT_EQ(CpuInfo::hasAvx2(), real);
}
