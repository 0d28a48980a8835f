// "ENCR" containers: the encoder's round trips (the 1032-byte head whose
// filler block the tail overwrites, and the shorter forms), containers laid
// out by hand for T = 0 and the limits of L and N, and data passing through.
#include "nuvik/base/src/encrypt/EncrContainer.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nuvik/base/src/encrypt/CDES.h"
#include "nuvik/base/src/encrypt/ResourceKeys.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes pattern(size_t n) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 131 + (i >> 8));
    return bytes;
}

void putBig(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// A container of the given fields whose head enciphers headPlain with the
// engine's key.
Bytes container(uint32_t decoded, const Bytes& headPlain, const Bytes& tail, int headLengthDelta = 0) {
    Bytes head((headPlain.size() + 7) / 8 * 8);
    const std::string& key = encrKey();
    EXPECT_TRUE(CDES().run(0, 1, headPlain.data(), head.data(), uint32_t(headPlain.size()),
                           reinterpret_cast<const uint8_t*>(key.data()), uint32_t(key.size())));
    Bytes out{'E', 'N', 'C', 'R'};
    putBig(out, decoded);
    putBig(out, uint32_t(int(head.size()) + headLengthDelta));
    out.insert(out.end(), head.begin(), head.end());
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

struct Decoded {
    bool ok;
    bool same;  // the input buffer itself came back
    Bytes bytes;
};

Decoded decode(Bytes data) {
    uint32_t length = 7;
    uint8_t* out = decodeEncrContainer(data.data(), uint32_t(data.size()), &length);
    Decoded result{out != nullptr, out == data.data(), out ? Bytes(out, out + length) : Bytes()};
    if (out == nullptr) {
        EXPECT_EQ(length, 0u);
    } else if (out != data.data()) {
        std::free(out);
    }
    return result;
}

TEST(EncrContainerTest, RoundTripsThroughTheEncoder) {
    for (size_t n : {8u, 13u, 1024u, 1031u, 1032u, 1033u, 5000u}) {
        const Bytes file = pattern(n);
        uint32_t length = 0;
        uint8_t* packed = encodeEncrContainer(file.data(), uint32_t(n), &length);
        ASSERT_NE(packed, nullptr) << n;
        if (n >= 1032) {
            EXPECT_EQ(length, n + 20) << "a 1032-byte head: 1024 bytes of the file and one block of filler";
        }
        EXPECT_EQ(decode(Bytes(packed, packed + length)).bytes, file) << n;
        std::free(packed);
    }
    uint32_t length = 1;
    EXPECT_EQ(encodeEncrContainer(pattern(7).data(), 7, &length), nullptr);
    EXPECT_EQ(length, 0u);
}

TEST(EncrContainerTest, DecodesTheFieldsAsLaidOut) {
    const Bytes head = pattern(24);
    // T = 0: the head alone in an N-byte buffer whose rest stays zero.
    Bytes expected = head;
    expected.resize(40, 0);
    EXPECT_EQ(decode(container(40, head, {})).bytes, expected);
    // The tail lands at N - T, after the head.
    expected = head;
    expected.resize(30, 0);
    expected.insert(expected.end(), {1, 2, 3, 4});
    EXPECT_EQ(decode(container(34, head, {1, 2, 3, 4})).bytes, expected);
}

TEST(EncrContainerTest, RefusesContainersThatDoNotFit) {
    const Bytes head = pattern(16);
    const Bytes tail = pattern(20);
    Bytes zeroHead{'E', 'N', 'C', 'R', 0, 0, 0, 40, 0, 0, 0, 0};
    zeroHead.insert(zeroHead.end(), tail.begin(), tail.end());
    const struct {
        const char* what;
        Bytes data;
    } cases[] = {
        {"11 bytes", Bytes{'E', 'N', 'C', 'R', 0, 0, 0, 1, 0, 0, 0}},
        {"L = 0", zeroHead},
        {"L = length - 11", container(64, head, tail, int(tail.size()) + 1)},
        {"N beyond 256 MiB", container(0xFFFFFFF0u, head, tail)},
        {"deciphered head longer than N", container(15, head, {})},
        {"tail longer than N", container(19, head, tail)},
        {"head of 13 bytes deciphers to 16, beyond N = 14", container(14, pattern(13), {}, -3)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(decode(c.data).ok) << c.what;
    }
    EXPECT_TRUE(decode(container(36, head, tail)).ok);
}

TEST(EncrContainerTest, OtherDataPassesThroughUnchanged) {
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    const Decoded decoded = decode(png);
    EXPECT_TRUE(decoded.same);
    EXPECT_EQ(decoded.bytes, png);
    EXPECT_FALSE(decode(Bytes(png.begin(), png.end() - 1)).ok) << "under 12 bytes";
}

}  // namespace
