// "ENCR" texture containers: a texture file whose head is enciphered with DES
// in CBC mode (CDES, the encrKey() key) and whose tail stays plain.
//
//   0  "ENCR"   4  N: decoded size   8  L: head length   12  head (L bytes)
//   12 + L  tail: the last T = length - 12 - L bytes of the decoded file
// (big-endian). The decoded file is the deciphered head from offset 0 and the
// tail at N - T, written after the head. The key ships inside the library,
// so a container obscures and protects nothing.
#pragma once

#include <cstdint>

// The decoded file (N bytes from malloc; the caller frees it with free) with
// *outLength = N; data itself with *outLength = length when data does not
// begin with "ENCR"; null (*outLength 0) for null or data under 12 bytes, and
// for a container whose L is 0 or beyond the data, whose N exceeds
// kMaxResourceBytes, or whose deciphered head (L rounded up to 8) or tail
// would not fit in N bytes.
uint8_t* decodeEncrContainer(uint8_t* data, uint32_t length, uint32_t* outLength);

// The container of data[0, length) (from malloc) and its size. At least 1032
// bytes: the first 1024 enciphered as a 1032-byte head (one block of filler,
// which the tail overwrites when decoded), length + 20 bytes in all. Shorter
// data: the largest multiple of 8 enciphered without filler, the rest as the
// tail. Null (0) below 8 bytes, which no head fits.
uint8_t* encodeEncrContainer(const uint8_t* data, uint32_t length, uint32_t* outLength);
