/*
 * Enciphers and deciphers resource buffers with 16-round TEA, each block chained to the one
 * before. The encoder frames the content with a pad count, filler and seven zero bytes, so that
 * the total is a multiple of 8. The decoder reads the pad count from the first block, deciphers
 * everything, takes the zero bytes as proof of the right key and inflates content that starts with
 * a zlib header. The encoder itself does not compress.
 */
#include "nuvik/base/src/encrypt/ResourceCipher.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "nuvik/base/src/encrypt/BigEndian.h"
#include "nuvik/base/src/encrypt/ResourceLimits.h"
#include "nuvik/base/src/encrypt/ZlibInflate.h"

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;
constexpr int kRounds = 16;
constexpr size_t kBlock = 8;
// Bytes around the content: the pad-count byte, two random bytes, the trailer.
constexpr size_t kFrame = 10;
constexpr size_t kTrailer = 7;

struct TeaKey {
    uint32_t k[4];
};

// Reads the first 16 bytes without checking the size, so usableKey must have passed. Longer keys
// work, but the rest has no effect.
TeaKey teaKey(const std::string& key) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(key.data());
    return {{readBigEndian32(bytes), readBigEndian32(bytes + 4), readBigEndian32(bytes + 8),
             readBigEndian32(bytes + 12)}};
}

void encipherBlock(const TeaKey& key, const uint8_t in[kBlock], uint8_t out[kBlock]) {
    uint32_t y = readBigEndian32(in);
    uint32_t z = readBigEndian32(in + 4);
    uint32_t sum = 0;
    for (int i = 0; i < kRounds; ++i) {
        sum += kDelta;
        y += ((z << 4) + key.k[0]) ^ (z + sum) ^ ((z >> 5) + key.k[1]);
        z += ((y << 4) + key.k[2]) ^ (y + sum) ^ ((y >> 5) + key.k[3]);
    }
    writeBigEndian32(out, y);
    writeBigEndian32(out + 4, z);
}

void decipherBlock(const TeaKey& key, const uint8_t in[kBlock], uint8_t out[kBlock]) {
    uint32_t y = readBigEndian32(in);
    uint32_t z = readBigEndian32(in + 4);
    // The sum encipherBlock ends with, wrapped to 32 bits: 16 times 0x9E3779B9 leaves 0xE3779B90.
    uint32_t sum = kDelta * kRounds;
    for (int i = 0; i < kRounds; ++i) {
        // Undoes the rounds backwards: z was changed last, so it is restored first, using the y it
        // was made from.
        z -= ((y << 4) + key.k[2]) ^ (y + sum) ^ ((y >> 5) + key.k[3]);
        y -= ((z << 4) + key.k[0]) ^ (z + sum) ^ ((z >> 5) + key.k[1]);
        sum -= kDelta;
    }
    writeBigEndian32(out, y);
    writeBigEndian32(out + 4, z);
}

void xorBlock(uint8_t* out, const uint8_t* a, const uint8_t* b) {
    for (size_t i = 0; i < kBlock; ++i) {
        out[i] = a[i] ^ b[i];
    }
}

// The chaining of both directions, with C(-1) = X(-1) = 0:
//   encipher: X(i) = P(i) ^ C(i-1), C(i) = E(X(i)) ^ X(i-1)
//   decipher: X(i) = D(C(i) ^ X(i-1)), P(i) = X(i) ^ C(i-1)
void decipherMessage(const TeaKey& key, const uint8_t* cipher, size_t length, uint8_t* plain) {
    uint8_t previousCipher[kBlock] = {};
    uint8_t previousX[kBlock] = {};
    for (size_t at = 0; at < length; at += kBlock) {
        uint8_t chained[kBlock];
        uint8_t x[kBlock];
        xorBlock(chained, cipher + at, previousX);
        decipherBlock(key, chained, x);
        xorBlock(plain + at, x, previousCipher);
        // Reads the ciphertext after the plain block was written, so the two buffers must not be
        // the same.
        std::memcpy(previousCipher, cipher + at, kBlock);
        std::memcpy(previousX, x, kBlock);
    }
}

void encipherMessage(const TeaKey& key, const uint8_t* plain, size_t length, uint8_t* cipher) {
    uint8_t previousCipher[kBlock] = {};
    uint8_t previousX[kBlock] = {};
    for (size_t at = 0; at < length; at += kBlock) {
        uint8_t x[kBlock];
        uint8_t enciphered[kBlock];
        xorBlock(x, plain + at, previousCipher);
        encipherBlock(key, x, enciphered);
        xorBlock(cipher + at, enciphered, previousX);
        std::memcpy(previousCipher, cipher + at, kBlock);
        std::memcpy(previousX, x, kBlock);
    }
}

// Filler bytes of the encoder: a linear congruential generator seeded once
// per process from rand() and the clock. Not secret, only varied.
uint8_t fillerByte() {
    static uint32_t seed = (uint32_t(std::rand() % 61166) << 16) + uint32_t(std::time(nullptr));
    seed = seed * 214013u + 2531011u;
    // The cast keeps bits 16 to 23 of the seed.
    return uint8_t((seed >> 16) & 0x7FFF);
}

// 16 bytes are what teaKey reads.
bool usableKey(const std::string& key) {
    return key.size() >= 16;
}

}  // namespace

uint8_t* decodeResource(const uint8_t* data, uint32_t length, const std::string& key, uint32_t* outLength) {
    *outLength = 0;
    // Every size check comes before any allocation.
    if (data == nullptr || length == 0 || !usableKey(key) || length % kBlock != 0 || length < 2 * kBlock) {
        return nullptr;
    }
    const TeaKey teaKeyWords = teaKey(key);
    uint8_t head[kBlock];
    // The chain starts from zeros, so the first block can be deciphered alone and gives the same
    // bytes as in the full pass below.
    decipherMessage(teaKeyWords, data, kBlock, head);
    const size_t pad = head[0] & 7u;
    // At least one content byte must remain: with 16 bytes, a pad of 5 leaves exactly 1 and a pad
    // of 6 is refused.
    if (size_t(length) < pad + kFrame + 1) {
        return nullptr;
    }
    const size_t contentLength = size_t(length) - pad - kFrame;

    std::vector<uint8_t> plain(length);
    decipherMessage(teaKeyWords, data, length, plain.data());
    const uint8_t* content = plain.data() + 3 + pad;
    // A wrong key or damaged data is very unlikely to give seven zeros here.
    for (size_t i = 0; i < kTrailer; ++i) {
        if (content[contentLength + i] != 0) {
            return nullptr;
        }
    }
    // 0x78 0x9C is the common zlib header. Content that starts with it is not returned raw: if
    // inflating fails, the result is null.
    if (contentLength >= 2 && content[0] == 0x78 && content[1] == 0x9C) {
        size_t inflated = 0;
        uint8_t* result = inflateBuffer(content, contentLength, &inflated);
        if (result != nullptr) {
            *outLength = static_cast<uint32_t>(inflated);
        }
        return result;
    }
    auto* result = static_cast<uint8_t*>(std::malloc(contentLength));
    if (result == nullptr) {
        return nullptr;
    }
    std::memcpy(result, content, contentLength);
    *outLength = static_cast<uint32_t>(contentLength);
    return result;
}

bool encodeResource(const uint8_t* data, uint32_t length, const std::string& key, uint8_t** out,
                    uint32_t* outLength) {
    *out = nullptr;
    *outLength = 0;
    if (data == nullptr || length == 0 || !usableKey(key)) {
        return false;
    }
    // 5 bytes need a pad of 1 to reach 16. For 6 bytes the frame fits exactly, and the outer
    // remainder turns 8 into 0.
    const size_t pad = (kBlock - (size_t(length) + kFrame) % kBlock) % kBlock;
    const size_t total = size_t(length) + pad + kFrame;
    if (total > UINT32_MAX) {
        return false;
    }
    // The zero fill supplies the seven trailer bytes, which are not written again.
    std::vector<uint8_t> plain(total, 0);
    // The pad count takes the low three bits, where the decoder reads it, and filler varies the
    // other five.
    plain[0] = uint8_t((fillerByte() & 0xF8u) | pad);
    // Covers the pad and the two random bytes; the content begins at 3 + pad.
    for (size_t i = 1; i < 3 + pad; ++i) {
        plain[i] = fillerByte();
    }
    std::memcpy(plain.data() + 3 + pad, data, length);
    auto* cipher = static_cast<uint8_t*>(std::malloc(total));
    if (cipher == nullptr) {
        return false;
    }
    encipherMessage(teaKey(key), plain.data(), total, cipher);
    *out = cipher;
    *outLength = static_cast<uint32_t>(total);
    return true;
}
