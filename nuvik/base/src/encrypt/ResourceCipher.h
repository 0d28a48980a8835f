// ".rzq" resource containers: one message of TEA (16 rounds, 64-bit blocks,
// big-endian words) in a chaining mode of its own over a padded plain text,
// whose content may be a zlib stream. Shader binaries and parameter documents
// may ship this way. The key is a build setting (resourceKey()); it ships
// inside the library, so a container obscures and protects nothing.
//
// Plain text of n content bytes, L = n + pad + 10 bytes in all, L a multiple
// of 8: one byte whose low 3 bits are pad (high 5 random), pad + 2 random
// bytes, the content, 7 zero bytes. Content starting 0x78 0x9C is inflated.
#pragma once

#include <cstdint>
#include <string>

// The plain bytes of the container data[0, length) (from malloc, the caller
// frees them with free) and their count in *outLength. Null (length 0) for a
// null or empty input, a key under 16 bytes, a length that is not a multiple
// of 8 or below 16, an impossible pad count, a non-zero trailer, empty content,
// or a zlib stream that is broken or inflates past kMaxResourceBytes.
uint8_t* decodeResource(const uint8_t* data, uint32_t length, const std::string& key, uint32_t* outLength);

// Enciphers data[0, length) as a container (no compression: deflate first, with
// the 0x78 0x9C header, to ship a compressed one). *out receives the cipher
// text (from malloc) and *outLength its size; false with null and 0 for empty
// input, a key under 16 bytes, or a container that would exceed 4 GiB.
bool encodeResource(const uint8_t* data, uint32_t length, const std::string& key, uint8_t** out,
                    uint32_t* outLength);
