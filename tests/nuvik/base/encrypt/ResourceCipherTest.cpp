// ".rzq" containers: round trips through the encoder, and containers laid out
// by hand with a reference of the cipher written from its definition, so that
// the decoder is checked against the format and not only against our encoder.
#include "nuvik/base/src/encrypt/ResourceCipher.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nuvik/base/src/encrypt/ResourceKeys.h"
#include "nuvik/base/src/encrypt/ZlibInflate.h"
#include "tools/lumora-pack/ResourcePacking.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::string kKey = "0123456789abcdef-test";

// TEA, 16 rounds, and the container's chaining, straight from the format:
// X(i) = P(i) ^ C(i-1), C(i) = E(X(i)) ^ X(i-1).
Bytes referenceEncipher(const Bytes& plain, const std::string& key) {
    auto word = [](const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; };
    const auto* k = reinterpret_cast<const uint8_t*>(key.data());
    const uint32_t k0 = word(k), k1 = word(k + 4), k2 = word(k + 8), k3 = word(k + 12);
    Bytes cipher(plain.size());
    uint8_t prevC[8] = {}, prevX[8] = {};
    for (size_t at = 0; at < plain.size(); at += 8) {
        uint8_t x[8];
        for (int i = 0; i < 8; ++i) x[i] = plain[at + i] ^ prevC[i];
        uint32_t y = word(x), z = word(x + 4), sum = 0;
        for (int r = 0; r < 16; ++r) {
            sum += 0x9E3779B9u;
            y += ((z << 4) + k0) ^ (z + sum) ^ ((z >> 5) + k1);
            z += ((y << 4) + k2) ^ (y + sum) ^ ((y >> 5) + k3);
        }
        const uint32_t words[2] = {y, z};
        for (int i = 0; i < 8; ++i) {
            cipher[at + i] = uint8_t(words[i / 4] >> (24 - 8 * (i % 4))) ^ prevX[i];
        }
        std::memcpy(prevC, &cipher[at], 8);
        std::memcpy(prevX, x, 8);
    }
    return cipher;
}

// The plain text of a container: first byte, pad + 2 filler bytes, content,
// 7 zero bytes; the first byte's high bits are filler too.
Bytes plainText(const Bytes& content, uint8_t firstByte) {
    const size_t pad = firstByte & 7u;
    Bytes plain{firstByte};
    plain.insert(plain.end(), pad + 2, 0xA5);
    plain.insert(plain.end(), content.begin(), content.end());
    plain.insert(plain.end(), 7, 0);
    return plain;
}

struct Decoded {
    bool ok;
    Bytes bytes;
};

Decoded decode(const Bytes& container, const std::string& key = kKey) {
    uint32_t length = 123;
    uint8_t* plain = decodeResource(container.data(), static_cast<uint32_t>(container.size()), key, &length);
    Decoded result{plain != nullptr, plain ? Bytes(plain, plain + length) : Bytes()};
    if (plain == nullptr) {
        EXPECT_EQ(length, 0u);
    }
    std::free(plain);
    return result;
}

Bytes encode(const Bytes& content) {
    uint8_t* out = nullptr;
    uint32_t length = 0;
    EXPECT_TRUE(encodeResource(content.data(), static_cast<uint32_t>(content.size()), kKey, &out, &length));
    Bytes container(out, out + length);
    std::free(out);
    return container;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST(ResourceCipherTest, RoundTripsPlainAndCompressedContentAtEveryPadCount) {
    for (size_t n = 1; n <= 16; ++n) {
        Bytes content(n);
        for (size_t i = 0; i < n; ++i) content[i] = uint8_t(i * 37 + n);
        const Bytes container = encode(content);
        ASSERT_EQ(container.size() % 8, 0u);
        ASSERT_EQ(container.size(), n + 10 + (8 - (n + 10) % 8) % 8) << "n " << n;
        EXPECT_EQ(decode(container).bytes, content) << "n " << n;
        // The same content deflated (header 0x78 0x9C) comes back inflated.
        EXPECT_EQ(decode(encode(lumora_pack::deflateZlib(content))).bytes, content) << "n " << n;
    }
    // The decoder follows the format, not only our encoder; the high 5 bits of
    // the first byte are filler (8 content bytes take pad 6).
    for (uint8_t first : {0x06, 0xF6}) {
        EXPECT_EQ(decode(referenceEncipher(plainText(text("{\"ok\":1}"), first), kKey)).bytes, text("{\"ok\":1}"))
            << int(first);
    }
}

TEST(ResourceCipherTest, RefusesMalformedContainers) {
    const Bytes good = encode(text("shader bytes, 24 of them"));
    Bytes wrongKeyContainer = good;
    const struct {
        const char* what;
        Bytes container;
        std::string key;
    } cases[] = {
        {"15 bytes", Bytes(15, 1), kKey},
        {"20 bytes", Bytes(20, 1), kKey},
        {"empty", Bytes(), kKey},
        {"16 bytes, pad 6: no content", referenceEncipher(plainText({}, 0x06), kKey), kKey},
        {"key under 16 bytes", good, "0123456789abcde"},
        {"another key", good, "fedcba9876543210"},
        {"content 0x78 0x9C that is no zlib stream", encode(text("\x78\x9C garbage, not deflate")), kKey},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(decode(c.container, c.key).ok) << c.what;
    }
    EXPECT_TRUE(decode(good).ok);
    // Each of the seven trailer bytes must be 0, the last one too.
    for (size_t k = 0; k < 7; ++k) {
        Bytes plain = plainText(text("{\"ok\":1}"), 0x06);
        plain[plain.size() - 7 + k] = 1;
        EXPECT_FALSE(decode(referenceEncipher(plain, kKey)).ok) << "trailer byte " << k << " not 0";
    }
    for (size_t i = good.size() - 8; i < good.size(); ++i) {
        Bytes flipped = good;
        flipped[i] ^= 0x10;
        EXPECT_FALSE(decode(flipped).ok) << "byte " << i << " of the last block";
    }
}

TEST(ResourceCipherTest, InflatesOnlyTheZlibDefaultHeaderAndGrowsPastEightTimes) {
    // Other zlib headers are content as it stands.
    for (const char* raw : {"\x78\x01 raw", "\x78\xDA raw"}) {
        EXPECT_EQ(decode(encode(text(raw))).bytes, text(raw));
    }
    // 64 KiB of a pattern deflates far below an eighth of its size.
    Bytes large(64 << 10);
    for (size_t i = 0; i < large.size(); ++i) large[i] = uint8_t(i % 251 == 0 ? i / 251 : 0);
    const Bytes deflated = lumora_pack::deflateZlib(large);
    ASSERT_LT(deflated.size() * 8, large.size());
    EXPECT_EQ(decode(encode(deflated)).bytes, large);
}

TEST(ResourceCipherTest, InflationStopsAtItsLimit) {
    const Bytes deflated = lumora_pack::deflateZlib(Bytes(4096, 0));
    size_t length = 1;
    uint8_t* within = inflateBuffer(deflated.data(), deflated.size(), &length, 4096);
    EXPECT_NE(within, nullptr);
    EXPECT_EQ(length, 4096u);
    std::free(within);
    EXPECT_EQ(inflateBuffer(deflated.data(), deflated.size(), &length, 4095), nullptr);
    EXPECT_EQ(length, 0u);
    const Bytes truncated(deflated.begin(), deflated.end() - 6);
    EXPECT_EQ(inflateBuffer(truncated.data(), truncated.size(), &length, 1 << 20), nullptr);
}

TEST(ResourceCipherTest, TheBuiltInKeyIsLongEnough) {
    EXPECT_GE(resourceKey().size(), 16u);
    const Bytes content = text("built-in key");
    uint8_t* out = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(encodeResource(content.data(), uint32_t(content.size()), resourceKey(), &out, &length));
    EXPECT_EQ(decode(Bytes(out, out + length), resourceKey()).bytes, content);
    std::free(out);
}

}  // namespace
