/*
 * Wraps bytes in the two container forms through the engine's own encoders, with an optional zlib
 * pass ahead of the first. Failures come back as an empty vector, so a failed deflateZlib makes
 * packRzq answer empty too.
 */
#include "tools/lumora-pack/ResourcePacking.h"

#include <cstdlib>

#include <zlib.h>

#include "nuvik/base/src/encrypt/EncrContainer.h"
#include "nuvik/base/src/encrypt/ResourceCipher.h"
#include "nuvik/base/src/encrypt/ResourceKeys.h"

namespace lumora_pack {

namespace {

// Takes ownership of an encoder's buffer: the bytes are copied and the original is freed, so the
// caller must not touch data afterwards.
Bytes adopt(uint8_t* data, uint32_t length) {
    Bytes bytes(data, data + length);
    std::free(data);
    return bytes;
}

}  // namespace

Bytes deflateZlib(const Bytes& data) {
    // compressBound gives the worst-case size. compress2 reads length as the capacity and
    // overwrites it with the size used, hence the resize.
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    Bytes out(length);
    if (compress2(out.data(), &length, data.data(), static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
        return {};
    }
    out.resize(length);
    return out;
}

Bytes packRzq(const Bytes& data, bool deflate) {
    const Bytes content = deflate ? deflateZlib(data) : data;
    uint8_t* out = nullptr;
    uint32_t length = 0;
    if (content.empty() || content.size() > UINT32_MAX ||
        !encodeResource(content.data(), static_cast<uint32_t>(content.size()), resourceKey(), &out, &length)) {
        return {};
    }
    return adopt(out, length);
}

Bytes packEncr(const Bytes& data) {
    // The encoder takes a 32-bit length, and the cast below would cut a larger size short.
    if (data.size() > UINT32_MAX) {
        return {};
    }
    uint32_t length = 0;
    uint8_t* out = encodeEncrContainer(data.data(), static_cast<uint32_t>(data.size()), &length);
    return out != nullptr ? adopt(out, length) : Bytes();
}

}  // namespace lumora_pack
