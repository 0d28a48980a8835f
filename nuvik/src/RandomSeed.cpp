/*
 * Turns 32 random bits, or the clock's ticks when none are ready, into a fraction: 1250007 leaves
 * 50007, hence 0.50007.
 */
#include "nuvik/src/RandomSeed.h"

#include <chrono>
#include <cstdint>

#include <sys/random.h>

namespace nuvik {

float drawRandomSeed() {
    uint32_t value = 0;
    if (getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
        value = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    return static_cast<float>(value % 100000u) / 100000.0f;
}

}  // namespace nuvik
