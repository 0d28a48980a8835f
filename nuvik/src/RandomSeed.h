// drawRandomSeed: the per-face and per-hand random value in [0, 1), drawn from
// the operating system's random device (the source behind std::random_device),
// or from the clock where that device cannot be read; no exception involved.
#pragma once

namespace nuvik {

// A random 32-bit value modulo 100000, divided by 100000.
float drawRandomSeed();

}  // namespace nuvik
