#include "roundlanes.h"

#include "numbertext.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MYMATH_ROUND_WITH_AVX2 1
#include <immintrin.h>
#endif

namespace mymath {

namespace {

uint32_t roundOneByOne(const double *values, double *rounded, size_t count)
{
    uint32_t leftOver = 0;
    for (size_t i = 0; i < count; ++i)
        leftOver |= uint32_t(!roundTo15DigitsWithoutBranch(values[i], rounded[i])) << i;
    return leftOver;
}

#ifdef MYMATH_ROUND_WITH_AVX2
#define MYMATH_AVX2 __attribute__((target("avx2,fma")))

// 1, or power where bit Bit of the lane's k is set.
template<int Bit>
MYMATH_AVX2 inline __m256d powerWhereBitSet(__m256i k, double power)
{
    // blendv takes a lane's sign bit: the bit moved there.
    return _mm256_blendv_pd(_mm256_set1_pd(1.0), _mm256_set1_pd(power),
                            _mm256_castsi256_pd(_mm256_slli_epi64(k, 63 - Bit)));
}

// 10^k for k from 0 to 31 in each lane, exact for k up to 22: 5^k times 2^k.
// 5^k is the product of those of 5, 5^2, 5^4, 5^8 and 5^16 that k's bits
// choose, each partial product a power of five below 2^53 and so exact; the
// factor 2^k adds k to the binary exponent. No table: the processor's
// gathers cost more than these few operations.
MYMATH_AVX2 inline __m256d powerOfTen(__m256i k)
{
    const __m256d low = _mm256_mul_pd(powerWhereBitSet<0>(k, 5.0), powerWhereBitSet<1>(k, 25.0));
    const __m256d high = _mm256_mul_pd(powerWhereBitSet<2>(k, 625.0), powerWhereBitSet<3>(k, 390625.0));
    const __m256d fivePower = _mm256_mul_pd(_mm256_mul_pd(low, high), powerWhereBitSet<4>(k, 152587890625.0));
    return _mm256_castsi256_pd(_mm256_add_epi64(_mm256_castpd_si256(fivePower), _mm256_slli_epi64(k, 52)));
}

// roundTo15Digits' common case on four values at once, each operation
// rounding once as there, so the same bits. The decimal exponent is the
// lower estimate from the binary exponent, or one more where the magnitude
// scaled for the lower one reaches 15 digits; a scaled value of 15 digits
// proves the choice right. Only the magnitudes outside the exact powers'
// range are left over.
MYMATH_AVX2 uint32_t roundFourAtATime(const double *values, double *rounded, size_t count)
{
    constexpr long long kBias = 400;   // keeps the sum shifted for the exponent non-negative
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d twoTo52 = _mm256_set1_pd(4503599627370496.0);
    const __m256d fifteenDigits = _mm256_set1_pd(1e15);
    double powers[32];
    uint32_t leftOver = 0;
    for (size_t i = 0; i < count; i += 4) {
        const __m256d v = _mm256_loadu_pd(values + i);
        const __m256d magnitude = _mm256_andnot_pd(sign, v);
        // The lower decimal exponent plus kBias, ((b * 78913) >> 18) + kBias for
        // the binary exponent b (detail::lowerDecimalExponent), from the biased
        // exponent with a logical shift of a non-negative sum: the processor has
        // no arithmetic shift of 64-bit lanes.
        const __m256i biased = _mm256_srli_epi64(_mm256_castpd_si256(magnitude), 52);
        const __m256i lower = _mm256_srli_epi64(
            _mm256_add_epi64(_mm256_mul_epu32(biased, _mm256_set1_epi64x(78913)),
                             _mm256_set1_epi64x((kBias << 18) - 1023LL * 78913)),
            18);
        // 14 - the lower exponent: 10^lowerIndex is exact from 0 to 22. Zero,
        // subnormals, infinities and NaNs fall outside.
        const __m256i lowerIndex = _mm256_sub_epi64(_mm256_set1_epi64x(14 + kBias), lower);
        const __m256i inRange = _mm256_andnot_si256(_mm256_cmpgt_epi64(lowerIndex, _mm256_set1_epi64x(22)),
                                                    _mm256_cmpgt_epi64(lowerIndex, _mm256_set1_epi64x(-1)));
        // The power for one more exponent, 10^(lowerIndex - 1), and ten times
        // it, exact; at lowerIndex 0 both are 1, and the magnitudes that would
        // need the upper one there (from 1E15) come out with 16 digits.
        const __m256i lowerIsZero = _mm256_cmpeq_epi64(lowerIndex, _mm256_setzero_si256());
        const __m256d upperPower = powerOfTen(
            _mm256_add_epi64(lowerIndex, _mm256_or_si256(lowerIsZero, _mm256_set1_epi64x(-1))));
        const __m256d lowerPower = _mm256_blendv_pd(_mm256_mul_pd(upperPower, _mm256_set1_pd(10.0)),
                                                    _mm256_set1_pd(1.0), _mm256_castsi256_pd(lowerIsZero));
        const __m256d upper = _mm256_cmp_pd(_mm256_mul_pd(magnitude, lowerPower), fifteenDigits, _CMP_GE_OQ);
        const __m256d power = _mm256_blendv_pd(lowerPower, upperPower, upper);
        const __m256d scaled = _mm256_mul_pd(magnitude, power);
        // The exact product rounded to an integer, ties to even, in one
        // rounding: as roundScaled decides, which rounds scaled unless it is a
        // half and then asks the product's exact error.
        const __m256d digits = _mm256_sub_pd(_mm256_fmadd_pd(magnitude, power, twoTo52), twoTo52);
        // The digits with v's sign, divided below: the same as copysign after.
        _mm256_storeu_pd(rounded + i, _mm256_or_pd(digits, _mm256_and_pd(sign, v)));
        _mm256_storeu_pd(powers + i, power);
        __m256d direct = _mm256_and_pd(_mm256_castsi256_pd(inRange), _mm256_cmp_pd(scaled, _mm256_set1_pd(1e14), _CMP_GT_OQ));
        direct = _mm256_and_pd(direct, _mm256_cmp_pd(scaled, fifteenDigits, _CMP_LT_OQ));
        leftOver |= uint32_t(~_mm256_movemask_pd(direct) & 0xF) << i;
    }
    // The divisions in a loop of their own, one after another: the divider
    // is slow, and waiting on each one inside the loop above held up the
    // rest of the work.
    for (size_t i = 0; i < count; i += 4)
        _mm256_storeu_pd(rounded + i, _mm256_div_pd(_mm256_loadu_pd(rounded + i), _mm256_loadu_pd(powers + i)));
    return leftOver;
}
#endif

} // namespace

uint32_t roundTo15DigitsMostly(const double *values, double *rounded, size_t count)
{
#ifdef MYMATH_ROUND_WITH_AVX2
    static const bool hasAvx2AndFma = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if (hasAvx2AndFma)
        return roundFourAtATime(values, rounded, count);
#endif
    return roundOneByOne(values, rounded, count);
}

} // namespace mymath
