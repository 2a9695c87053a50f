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
// The rounding of roundTo15Digits' common case on four values at once: the
// same operations (detail::scaleTo15Digits), each rounding once, so the same
// bits. The decimal exponent is the lower estimate, or one more where the
// magnitude scaled for the lower one reaches 15 digits: both powers of ten
// are read at once, instead of the estimate of a power and then the power.
// Where that choice differs from scaleTo15Digits' the scaled value is not
// 15 digits, and the value is left to roundTo15Digits.
__attribute__((target("avx2"))) uint32_t roundFourAtATime(const double *values, double *rounded, size_t count)
{
    constexpr int kLowest = -26;   // the binary exponents rounded here: -26 .. 48
    constexpr int kHighest = 48;
    constexpr long long kOffset = 8;   // -lowerDecimalExponent(kLowest)
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d twoTo52 = _mm256_set1_pd(4503599627370496.0);
    const __m256d fifteenDigits = _mm256_set1_pd(1e15);
    uint32_t leftOver = 0;
    for (size_t i = 0; i < count; i += 4) {
        const __m256d v = _mm256_loadu_pd(values + i);
        const __m256d magnitude = _mm256_andnot_pd(sign, v);
        // The binary exponent less kLowest: 0 .. 74 in range.
        const __m256i fromLowest = _mm256_sub_epi64(_mm256_srli_epi64(_mm256_castpd_si256(magnitude), 52),
                                                    _mm256_set1_epi64x(1023 + kLowest));
        const __m256i inRange = _mm256_and_si256(_mm256_cmpgt_epi64(fromLowest, _mm256_set1_epi64x(-1)),
                                                 _mm256_cmpgt_epi64(_mm256_set1_epi64x(kHighest - kLowest + 1), fromLowest));
        // Outside the range, the binary exponent 0 keeps the tables' indices in bounds.
        const __m256i clamped = _mm256_blendv_epi8(_mm256_set1_epi64x(-kLowest), fromLowest, inRange);
        // lowerDecimalExponent + kOffset, 0 .. 22: ((b * 78913) >> 18) + kOffset for
        // b = clamped + kLowest, with a logical shift of a non-negative sum (the
        // processor has no arithmetic shift of 64-bit lanes).
        const __m256i lower = _mm256_srli_epi64(
            _mm256_add_epi64(_mm256_mul_epu32(clamped, _mm256_set1_epi64x(78913)),
                             _mm256_set1_epi64x((kOffset << 18) + kLowest * 78913LL)),
            18);
        // 10^(14 - exponent) for the lower exponent and for one more; the latter's
        // index is -1 only for the largest magnitudes, which never need it.
        const __m256i lowerIndex = _mm256_sub_epi64(_mm256_set1_epi64x(14 + kOffset), lower);
        const __m256i upperIndex = _mm256_sub_epi64(lowerIndex, _mm256_set1_epi64x(1));
        const __m256d lowerPower = _mm256_i64gather_pd(detail::kPowersOfTen, lowerIndex, 8);
        const __m256d upperPower = _mm256_mask_i64gather_pd(
            _mm256_set1_pd(1.0), detail::kPowersOfTen, upperIndex,
            _mm256_castsi256_pd(_mm256_cmpgt_epi64(upperIndex, _mm256_set1_epi64x(-1))), 8);
        const __m256d lowerScaled = _mm256_mul_pd(magnitude, lowerPower);
        const __m256d upperScaled = _mm256_mul_pd(magnitude, upperPower);
        const __m256d upper = _mm256_cmp_pd(lowerScaled, fifteenDigits, _CMP_GE_OQ);
        const __m256d power = _mm256_blendv_pd(lowerPower, upperPower, upper);
        const __m256d scaled = _mm256_blendv_pd(lowerScaled, upperScaled, upper);
        const __m256d digits = _mm256_sub_pd(_mm256_add_pd(scaled, twoTo52), twoTo52);
        // digits / power is never negative: the sign of v set on it is copysign.
        _mm256_storeu_pd(rounded + i, _mm256_or_pd(_mm256_div_pd(digits, power), _mm256_and_pd(sign, v)));
        __m256d direct = _mm256_and_pd(_mm256_castsi256_pd(inRange), _mm256_cmp_pd(scaled, _mm256_set1_pd(1e14), _CMP_GT_OQ));
        direct = _mm256_and_pd(direct, _mm256_cmp_pd(scaled, fifteenDigits, _CMP_LT_OQ));
        direct = _mm256_and_pd(direct, _mm256_cmp_pd(_mm256_andnot_pd(sign, _mm256_sub_pd(scaled, digits)),
                                                     _mm256_set1_pd(0.5), _CMP_NEQ_UQ));
        leftOver |= uint32_t(~_mm256_movemask_pd(direct) & 0xF) << i;
    }
    return leftOver;
}
#endif

} // namespace

uint32_t roundTo15DigitsMostly(const double *values, double *rounded, size_t count)
{
#ifdef MYMATH_ROUND_WITH_AVX2
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    if (hasAvx2)
        return roundFourAtATime(values, rounded, count);
#endif
    return roundOneByOne(values, rounded, count);
}

} // namespace mymath
