/*
 * Decodes and builds containers, with both directions enciphering through runDes under the same
 * key. Decoding checks the sizes in the header before it allocates, then lays the head down first
 * and the tail over it. Data without the magic comes back as the input pointer itself, so a caller
 * must compare pointers before freeing both.
 */
#include "nuvik/base/src/encrypt/EncrContainer.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "nuvik/base/src/encrypt/BigEndian.h"
#include "nuvik/base/src/encrypt/CDES.h"
#include "nuvik/base/src/encrypt/ResourceKeys.h"
#include "nuvik/base/src/encrypt/ResourceLimits.h"

namespace {

constexpr uint8_t kMagic[4] = {'E', 'N', 'C', 'R'};
constexpr size_t kHeader = 12;
constexpr size_t kBlock = 8;
// The head the encoder enciphers, and the buffer it enciphers it into.
constexpr size_t kEncodedHead = 1024;
constexpr size_t kEncodedHeadBuffer = kEncodedHead + kBlock;

// Rounds up to whole blocks: 13 gives 16, and 16 stays 16.
size_t paddedLength(size_t length) {
    return (length + kBlock - 1) / kBlock * kBlock;
}

bool runDes(uint8_t decrypt, const uint8_t* input, uint8_t* output, size_t length) {
    const std::string& key = encrKey();
    return CDES().run(decrypt, 1, input, output, static_cast<uint32_t>(length),
                      reinterpret_cast<const uint8_t*>(key.data()), static_cast<uint32_t>(key.size()));
}

}  // namespace

uint8_t* decodeEncrContainer(uint8_t* data, uint32_t length, uint32_t* outLength) {
    *outLength = 0;
    if (data == nullptr || length < kHeader) {
        return nullptr;
    }
    if (std::memcmp(data, kMagic, sizeof(kMagic)) != 0) {
        *outLength = length;
        return data;
    }
    const size_t decoded = readBigEndian32(data + 4);
    const size_t head = readBigEndian32(data + 8);
    // The subtraction cannot wrap, because length is at least kHeader here.
    if (head == 0 || head > length - kHeader) {
        return nullptr;
    }
    const size_t tail = length - kHeader - head;
    // The decipherment writes whole blocks: the padded head and the tail must
    // each fit in the decoded file.
    const size_t decipheredHead = paddedLength(head);
    if (decoded > kMaxResourceBytes || decipheredHead > decoded || tail > decoded) {
        return nullptr;
    }
    std::vector<uint8_t> plainHead(decipheredHead);
    if (!runDes(1, data + kHeader, plainHead.data(), head)) {
        return nullptr;
    }
    // Zeroed, so a gap between head and tail reads as zeros.
    auto* out = static_cast<uint8_t*>(std::calloc(decoded, 1));
    if (out == nullptr) {
        return nullptr;
    }
    std::memcpy(out, plainHead.data(), decipheredHead);
    // For a 1100-byte file the tail is 76 bytes and lands at 1024, over the filler block at 1024
    // to 1031.
    std::memcpy(out + decoded - tail, data + kHeader + head, tail);
    *outLength = static_cast<uint32_t>(decoded);
    return out;
}

uint8_t* encodeEncrContainer(const uint8_t* data, uint32_t length, uint32_t* outLength) {
    *outLength = 0;
    if (data == nullptr || length < kBlock) {
        return nullptr;
    }
    // The limit is 1032, not 1024: a 1030-byte file with a 1032-byte head would be refused on
    // decoding, as the head would not fit.
    const bool full = length >= kEncodedHeadBuffer;
    const size_t plainHead = full ? kEncodedHead : length / kBlock * kBlock;
    const size_t head = full ? kEncodedHeadBuffer : plainHead;
    const size_t tail = size_t(length) - plainHead;
    const size_t total = kHeader + head + tail;
    // The container outgrows the data by up to 20 bytes, which may pass the 32-bit size.
    if (total > UINT32_MAX) {
        return nullptr;
    }
    auto* out = static_cast<uint8_t*>(std::calloc(total, 1));
    if (out == nullptr) {
        return nullptr;
    }
    std::memcpy(out, kMagic, sizeof(kMagic));
    writeBigEndian32(out + 4, length);
    writeBigEndian32(out + 8, static_cast<uint32_t>(head));
    // The filler block past a full head stays zero.
    if (!runDes(0, data, out + kHeader, plainHead)) {
        std::free(out);
        return nullptr;
    }
    std::memcpy(out + kHeader + head, data + plainHead, tail);
    *outLength = static_cast<uint32_t>(total);
    return out;
}
