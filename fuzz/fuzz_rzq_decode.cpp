// decodeResource on untrusted bytes. The first byte picks the form: 0 the
// bytes as a container, as a file would give them; otherwise the rest
// enciphered as the content of a sound container, so that the fuzzer reaches
// the zlib inflation behind the cipher. A sound container must decode to its
// content (or to its inflation).
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzInput.h"
#include "nuvik/base/src/encrypt/ResourceCipher.h"
#include "nuvik/base/src/encrypt/ResourceKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const uint8_t* body = data + 1;
    const auto length = static_cast<uint32_t>(size - 1);
    uint32_t plainLength = 0;
    if (data[0] == 0) {
        std::free(decodeResource(body, length, resourceKey(), &plainLength));
        return 0;
    }
    uint8_t* container = nullptr;
    uint32_t containerLength = 0;
    if (!encodeResource(body, length, resourceKey(), &container, &containerLength)) {
        return 0;
    }
    uint8_t* plain = decodeResource(container, containerLength, resourceKey(), &plainLength);
    const bool compressed = length >= 2 && body[0] == 0x78 && body[1] == 0x9C;
    if (!compressed && (plain == nullptr || plainLength != length || std::memcmp(plain, body, length) != 0)) {
        std::abort();  // a sound container lost its content
    }
    std::free(plain);
    std::free(container);
    return 0;
}
