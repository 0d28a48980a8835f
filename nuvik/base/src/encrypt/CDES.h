// CDES: standard DES (FIPS 46-3) and triple DES over byte buffers, in ECB or
// in CBC with the "ENCR" initialisation vector (encrVector()). Used to
// decipher the head of "ENCR" texture containers. Stateless: make one around
// each use.
#pragma once

#include <cstdint>

class CDES {
public:
    virtual ~CDES() = default;

    // Enciphers (decrypt 0) or deciphers (decrypt 1) input[0, length) into
    // output, chained with the vector when cbc is 1. A length that is not a
    // multiple of 8 is padded up with bytes holding the padding count, so
    // output must hold length rounded up to a multiple of 8. The key's length
    // picks the variant: 8 to 15 bytes DES, 16 to 23 two-key triple DES
    // (E k1, D k2, E k1), 24 or more three-key triple DES (E k1, D k2, E k3).
    // False, writing nothing, for a null pointer, length 0 or a key under 8 bytes.
    bool run(uint8_t decrypt, uint8_t cbc, const void* input, uint8_t* output, uint32_t length, const uint8_t* key,
             uint32_t keyLength);
};
