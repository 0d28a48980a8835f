// Constants of the engine's geometry, one definition each.
#pragma once

// Pi in the precision of the caller's arithmetic (kPi<float> where angles are
// computed in single precision, kPi<double> where they are converted in
// double).
template <typename T>
constexpr T kPi = T(3.141592653589793238462643383279502884L);
