#pragma once
#include <cstddef>
#include <cstdint>

namespace mymath {

// roundTo15Digits for many values at once, where the compiled formula rounds
// a step's result for several x: writes rounded[i] for each of the count
// values (at most 32, a multiple of 4) and returns a mask of the values it
// left to roundTo15Digits itself (bit i: values[i]), whose rounded[i] means
// nothing. Those are zero, magnitudes below about 1,5E-8 or from 1E15,
// infinities and NaNs; every other value is rounded here exactly as
// roundTo15Digits rounds it, four at a time on a processor with AVX2 and FMA,
// and one by one (leaving ties over too) on any other.
uint32_t roundTo15DigitsMostly(const double *values, double *rounded, size_t count);

} // namespace mymath
