// The keys of the resource containers, set when the engine is built (the
// LUMORA_RZQ_KEY, LUMORA_ENCR_KEY and LUMORA_ENCR_IV settings). They ship
// inside the library, so the containers obscure resources and protect
// nothing. Never log them.
#pragma once

#include <cstdint>
#include <string>

// The ".rzq" key: at least 16 bytes, of which the cipher uses the first 16.
const std::string& resourceKey();
// The "ENCR" DES key: 8, 16 or 24 bytes.
const std::string& encrKey();
// The "ENCR" initialisation vector: eight ASCII digits.
const uint8_t* encrVector();
