// decodeEncrContainer on untrusted bytes. The first byte picks the form: 0
// the bytes as a texture file would give them (the header fields are plain,
// so the fuzzer reaches every size check); otherwise the rest packed by the
// encoder, which must decode to exactly the rest.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "nuvik/base/src/encrypt/EncrContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    // The decoder may hand back its input: give it a buffer of its own.
    std::vector<uint8_t> body(data + 1, data + size);
    const auto length = static_cast<uint32_t>(body.size());
    uint32_t decodedLength = 0;
    if (data[0] == 0) {
        uint8_t* decoded = decodeEncrContainer(body.data(), length, &decodedLength);
        if (decoded != body.data()) {
            std::free(decoded);
        }
        return 0;
    }
    uint32_t packedLength = 0;
    uint8_t* packed = encodeEncrContainer(body.data(), length, &packedLength);
    if (packed == nullptr) {
        return 0;
    }
    uint8_t* decoded = decodeEncrContainer(packed, packedLength, &decodedLength);
    if (decoded == nullptr || decoded == packed || decodedLength != length ||
        std::memcmp(decoded, body.data(), length) != 0) {
        std::abort();  // a container of the encoder lost its content
    }
    std::free(decoded);
    std::free(packed);
    return 0;
}
