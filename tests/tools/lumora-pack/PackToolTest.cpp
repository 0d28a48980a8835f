// The packing tool's command line: what it writes is read back with the
// engine's own decoders and must give the input file byte for byte.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nuvik/base/src/encrypt/EncrContainer.h"
#include "nuvik/base/src/encrypt/ResourceCipher.h"
#include "nuvik/base/src/encrypt/ResourceKeys.h"
#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A path that cannot be opened gives an empty vector rather than an error, so callers have to tell
// a missing file from its contents themselves.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The parameter is a copy, so the decoder gets a mutable buffer of its own and the caller's bytes
// stay as they were read. A null result becomes an empty vector, and the decoder's buffer is
// released with free on both paths.
Bytes decodeRzq(Bytes packed) {
    uint32_t length = 0;
    uint8_t* plain = decodeResource(packed.data(), uint32_t(packed.size()), resourceKey(), &length);
    Bytes bytes = plain ? Bytes(plain, plain + length) : Bytes();
    std::free(plain);
    return bytes;
}

Bytes decodeEncr(Bytes packed) {
    // The length test comes first: it keeps begin() + 4 inside the vector.
    if (packed.size() < 4 || std::string(packed.begin(), packed.begin() + 4) != "ENCR") return {};
    uint32_t length = 0;
    uint8_t* plain = decodeEncrContainer(packed.data(), uint32_t(packed.size()), &length);
    Bytes bytes = plain ? Bytes(plain, plain + length) : Bytes();
    std::free(plain);
    return bytes;
}

TEST(PackToolTest, WhatItWritesDecodesToItsInput) {
    const struct {
        const char* command;
        const char* sample;
        Bytes (*decode)(Bytes);
    } cases[] = {
        {"rzq", "samples/astronaut.faces.json", decodeRzq},
        {"rzq --deflate", "samples/astronaut.faces.json", decodeRzq},
        {"encr", "samples/astronaut.png", decodeEncr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string input = beauty_test::resourcePath(c.sample);
        const std::string output = beauty_test::buildTreePath("pack-tool-output.bin");
        // All cases write to the same path. Without the removal, a run that exits with 0 but
        // writes nothing would be judged on the file of the case before it.
        std::remove(output.c_str());
        const std::string command =
            std::string(LUMORA_PACK_TOOL) + " " + c.command + " '" + input + "' '" + output + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const Bytes packed = readFile(output);
        const Bytes original = readFile(input);
        // The decode helpers return empty on failure, so an empty input would let a failed decode
        // compare equal.
        ASSERT_FALSE(original.empty());
        EXPECT_NE(packed, original) << "packed, not copied";
        const Bytes decoded = c.decode(packed);
        EXPECT_TRUE(decoded == original) << "decoded " << decoded.size() << " bytes of " << original.size();
    }
}

}  // namespace
