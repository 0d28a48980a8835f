/*
 * Hands out the build's key bytes as process-wide values. Each string is built once, on first
 * call, from pointer and size, so a zero byte inside a key does not cut it short.
 */
#include "nuvik/base/src/encrypt/ResourceKeys.h"

// Generated in the build tree (cmake/Keys.cmake).
#include "ResourceKeyValues.h"

static_assert(sizeof(kRzqKeyBytes) >= 16, "the .rzq key holds at least 16 bytes");
static_assert(sizeof(kEncrVectorBytes) == 8, "the ENCR vector holds 8 bytes");

const std::string& resourceKey() {
    static const std::string key(reinterpret_cast<const char*>(kRzqKeyBytes), sizeof(kRzqKeyBytes));
    return key;
}

const std::string& encrKey() {
    static const std::string key(reinterpret_cast<const char*>(kEncrKeyBytes), sizeof(kEncrKeyBytes));
    return key;
}

const uint8_t* encrVector() {
    return kEncrVectorBytes;
}
