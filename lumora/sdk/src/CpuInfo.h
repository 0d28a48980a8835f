// CpuInfo: the processor's identification from CPUID, read once while the
// library loads. The engine needs AVX2 for the whole processing path; the C
// interface asks hasAvx2 on every creation and switches processing off for
// the process without it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CpuInfo {
public:
    using Registers = std::array<int32_t, 4>;  // EAX, EBX, ECX, EDX
    // One CPUID leaf, sub-leaf 0; tests pass a table of a made-up processor.
    using Query = Registers (*)(int32_t leaf);

    static Registers readCpuid(int32_t leaf);

    explicit CpuInfo(Query query = &readCpuid);

    // The instance built during static initialisation.
    static const CpuInfo& instance();
    // Leaf 7, sub-leaf 0, EBX bit 5.
    bool avx2() const { return (f_7_EBX & (1u << 5)) != 0; }
    // avx2 of the process-wide instance.
    static bool hasAvx2();
    // Test-only: while set, hasAvx2 answers false.
    static void forceNoAvx2ForTest(bool force);

    int32_t nIds = 0;    // highest standard leaf
    int32_t nExIds = 0;  // highest extended leaf (0x80000000 and up)
    std::string vendor;  // leaf 0: EBX, EDX, ECX
    std::string brand;   // leaves 0x80000002-0x80000004, up to the first NUL
    bool isIntel = false;
    bool isAMD = false;
    uint32_t f_1_ECX = 0;
    uint32_t f_1_EDX = 0;
    uint32_t f_7_EBX = 0;
    uint32_t f_7_ECX = 0;
    uint32_t f_81_ECX = 0;
    uint32_t f_81_EDX = 0;
    std::vector<Registers> data;     // leaves 0..nIds, sub-leaf 0
    std::vector<Registers> extdata;  // leaves 0x80000000..nExIds, sub-leaf 0
};
