/*
 * Queries CPUID leaf by leaf, keeps the raw registers and derives the vendor, brand and feature
 * words from them. The file-level reference makes the shared instance during loading, so later
 * callers read a finished constant object. hasAvx2 joins that object with an atomic test switch,
 * which leaves the stored registers untouched.
 */
#include "lumora/sdk/src/CpuInfo.h"

#include <atomic>
#include <cstring>

#include <cpuid.h>

namespace {

constexpr int32_t kExtendedBase = static_cast<int32_t>(0x80000000u);

std::atomic<bool> noAvx2ForTest{false};

// Read during the library's static initialisation.
const CpuInfo& loadTimeInfo = CpuInfo::instance();

}  // namespace

CpuInfo::Registers CpuInfo::readCpuid(int32_t leaf) {
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Some leaves, 7 among them, pick a sub-leaf from ECX, so it is set to 0 explicitly.
    __cpuid_count(static_cast<unsigned int>(leaf), 0, eax, ebx, ecx, edx);
    return {static_cast<int32_t>(eax), static_cast<int32_t>(ebx), static_cast<int32_t>(ecx),
            static_cast<int32_t>(edx)};
}

CpuInfo::CpuInfo(Query query) {
    nIds = query(0)[0];
    for (int32_t leaf = 0; leaf <= nIds; ++leaf) {
        data.push_back(query(leaf));
    }
    if (!data.empty()) {
        char vendorText[12];
        // The text is spread over registers 1, 3 and 2 in that order: "Genu", "ineI", "ntel" join
        // to "GenuineIntel".
        std::memcpy(vendorText, &data[0][1], 4);
        std::memcpy(vendorText + 4, &data[0][3], 4);
        std::memcpy(vendorText + 8, &data[0][2], 4);
        vendor.assign(vendorText, sizeof vendorText);
    }
    isIntel = vendor == "GenuineIntel";
    isAMD = !isIntel && vendor == "AuthenticAMD";
    if (data.size() > 1) {
        f_1_ECX = static_cast<uint32_t>(data[1][2]);
        f_1_EDX = static_cast<uint32_t>(data[1][3]);
    }
    // When the highest leaf is below 7 the words stay 0, so avx2 answers false.
    if (data.size() > 7) {
        f_7_EBX = static_cast<uint32_t>(data[7][1]);
        f_7_ECX = static_cast<uint32_t>(data[7][2]);
    }

    nExIds = query(kExtendedBase)[0];
    // Signed comparison: extended leaves count from INT32_MIN. A maximum below
    // 0x80000000 means there are none (and would otherwise loop 2^31 times).
    for (int32_t leaf = kExtendedBase; nExIds < 0 && leaf <= nExIds; ++leaf) {
        extdata.push_back(query(leaf));
    }
    if (extdata.size() > 1) {
        f_81_ECX = static_cast<uint32_t>(extdata[1][2]);
        f_81_EDX = static_cast<uint32_t>(extdata[1][3]);
    }
    if (extdata.size() > 4) {
        // Three leaves of 16 bytes can fill all 48 characters; the 49th byte keeps the text
        // terminated.
        char brandText[49] = {};
        for (int i = 0; i < 3; ++i) {
            std::memcpy(brandText + 16 * i, extdata[2 + i].data(), 16);
        }
        brand = brandText;
    }
}

const CpuInfo& CpuInfo::instance() {
    static const CpuInfo info;
    return info;
}

bool CpuInfo::hasAvx2() {
    return !noAvx2ForTest.load() && instance().avx2();
}

void CpuInfo::forceNoAvx2ForTest(bool force) {
    noAvx2ForTest.store(force);
}
