// CDES against published answers (FIPS 46-3, SP 800-67) for one, two and
// three keys, and its chaining and padding against its own block mode.
#include "nuvik/base/src/encrypt/CDES.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nuvik/base/src/encrypt/ResourceKeys.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes two digits at a time, so "0123" gives the bytes 0x01 and 0x23. The bound i + 1 drops an
// odd last digit, and stoul throws on text that is not hexadecimal.
Bytes hex(const std::string& text) {
    Bytes out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        out.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// The output is rounded up to whole 8-byte blocks: 13 bytes give (13 + 7) / 8 * 8 = 16. The 0xEE
// fill makes a block the cipher leaves unwritten show up in the caller's comparison.
Bytes run(uint8_t decrypt, uint8_t cbc, const Bytes& input, const Bytes& key) {
    Bytes out((input.size() + 7) / 8 * 8, 0xEE);
    EXPECT_TRUE(CDES().run(decrypt, cbc, input.data(), out.data(), uint32_t(input.size()), key.data(),
                           uint32_t(key.size())));
    return out;
}

TEST(CDESTest, MatchesPublishedAnswersForOneTwoAndThreeKeys) {
    const std::string fox = "54686520717566636b2062726f776e20666f78206a756d70";  // "The qufck brown fox jump"
    const struct {
        const char* key;
        std::string plain;
        const char* cipher;
    } cases[] = {
        {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
        {"0123456789abcdef", fox, "a28e91724c4bba31167e47ec24f71d632c1a917234425365"},
        {"0123456789abcdef23456789abcdef01", fox, "c44862f70cf2fbdc9077d0909fa91b884cabd61fc58e0cbb"},
        {"0123456789abcdef23456789abcdef01456789abcdef0123", fox, "a826fd8ce53b855fcce21c8112256fe668d5c05dd9b6b900"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(0, 0, hex(c.plain), hex(c.key)), hex(c.cipher)) << c.key;
        EXPECT_EQ(run(1, 0, hex(c.cipher), hex(c.key)), hex(c.plain)) << c.key;
    }
}

TEST(CDESTest, ChainsWithTheVectorAndPadsWithTheCount) {
    const Bytes key = hex("0123456789abcdef23456789abcdef01456789abcdef0123");
    const Bytes plain = hex("00112233445566778899aabbccddeeff");
    Bytes firstChained(plain.begin(), plain.begin() + 8);
    // Chaining XORs the vector into the first block before enciphering, so doing that by hand and
    // running without chaining must give the same 8 bytes. The second block is covered by the
    // round trip below.
    for (int i = 0; i < 8; ++i) firstChained[i] ^= encrVector()[i];
    const Bytes cbc = run(0, 1, plain, key);
    EXPECT_EQ(Bytes(cbc.begin(), cbc.begin() + 8), run(0, 0, firstChained, key));
    EXPECT_EQ(run(1, 1, cbc, key), plain);

    // 13 bytes go out as 16: three padding bytes that each hold 3.
    const Bytes thirteen(plain.begin(), plain.begin() + 13);
    // Deciphering leaves the padding in place, so the expected result is the 16-byte padded text
    // and not the 13 bytes that went in.
    Bytes padded = thirteen;
    padded.insert(padded.end(), 3, 3);
    EXPECT_EQ(run(1, 1, run(0, 1, thirteen, key), key), padded);

    uint8_t out[8];
    EXPECT_FALSE(CDES().run(0, 1, plain.data(), out, 8, key.data(), 7)) << "a key under 8 bytes";
    // The key is a full 8 bytes here, which leaves the zero length as the reason for the refusal.
    EXPECT_FALSE(CDES().run(0, 1, plain.data(), out, 0, key.data(), 8)) << "nothing to run";
}

}  // namespace
