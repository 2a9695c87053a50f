// The general format of numberformat::format and formatTo.
#include "numberformat.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace numberformat {

namespace {

__extension__ typedef unsigned __int128 Uint128;

// The digit strings below are words whose lowest byte is the first character.
static_assert(std::endian::native == std::endian::little);

constexpr int kDigits = 15;
constexpr uint64_t kLowest15 = 100000000000000ull;    // 10^14
constexpr uint64_t kAbove15 = 1000000000000000ull;    // 10^15
constexpr uint64_t kZeros = 0x3030303030303030ull;    // "00000000"

// A magnitude rounded once to 15 significant digits: all 15 digit characters
// (trailing zeros included) and a '0' as a 16-byte word, the number of
// digits without the trailing zeros (at least 1), and the decimal exponent of
// the first digit.
struct Rounded
{
    Uint128 digits = 0;
    int count = 0;
    int exponent = 0;
};

// The count of digits up to the last one that is not '0'.
int significantCount(Uint128 digits)
{
    const Uint128 nonZero = digits ^ ((Uint128(kZeros) << 64) | kZeros);
    const uint64_t high = uint64_t(nonZero >> 64);
    if (high != 0)
        return 16 - std::countl_zero(high) / 8;
    return 8 - std::countl_zero(uint64_t(nonZero)) / 8;
}

// Any magnitude, through the standard library's correctly rounded scientific
// text: d.dddddddddddddde±x. Slower; serves the magnitudes the exact integer
// path below does not cover.
Rounded roundThroughText(double magnitude)
{
    char sci[32];
    const auto result = std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific, kDigits - 1);
    char digits[16];
    std::memset(digits, '0', sizeof digits);
    digits[0] = sci[0];
    std::memcpy(digits + 1, sci + 2, kDigits - 1);   // after "d."
    Rounded rounded;
    std::memcpy(&rounded.digits, digits, sizeof digits);
    rounded.count = significantCount(rounded.digits);
    const char *e = sci + 2 + kDigits - 1;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), result.ptr, rounded.exponent);
    return rounded;
}

// The decimal exponent k for which |v| * 10^k is in [10^14, 10^15) runs up
// to 31 on this path: then m * 5^k of a 53-bit significand m still fits in
// 128 bits, so the scaled value is exact and so is its rounding.
constexpr int kMaxScale = 31;

constexpr std::array<Uint128, kMaxScale + 1> powersOfFive()
{
    std::array<Uint128, kMaxScale + 1> powers{};
    Uint128 power = 1;
    for (Uint128 &entry : powers) {
        entry = power;
        power *= 5;
    }
    return powers;
}
constexpr std::array<Uint128, kMaxScale + 1> kPowersOfFive = powersOfFive();

// 10^-17 ... 10^15 as doubles, for a first guess of the decimal exponent.
constexpr int kLowestExponent = kDigits - 1 - kMaxScale;   // -17
constexpr double kPowersOfTen[] = {1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,
                                   1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2,
                                   1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13,
                                   1e14, 1e15};

enum class Scaled { Fits, TooSmall, TooLarge };

// |v| * 10^scale = m * 5^scale * 2^(e + scale) with the 53-bit significand m,
// rounded half to even as the standard library rounds: exact integer work.
Scaled scaleAndRound(uint64_t significand, int binaryExponent, int scale, uint64_t *rounded)
{
    const Uint128 product = Uint128(significand) * kPowersOfFive[size_t(scale)];
    const int shift = -(binaryExponent + scale);
    if (shift <= 0 || shift >= 128)
        return Scaled::TooLarge;   // not reached for magnitudes of this path; the caller falls back
    const Uint128 whole = product >> shift;
    if (whole >= kAbove15)
        return Scaled::TooLarge;
    if (whole < kLowest15)
        return Scaled::TooSmall;
    const Uint128 rest = product & ((Uint128(1) << shift) - 1);
    const Uint128 half = Uint128(1) << (shift - 1);
    uint64_t result = uint64_t(whole);
    if (rest > half || (rest == half && (result & 1)))
        ++result;
    *rounded = result;
    return Scaled::Fits;
}

// The eight decimal digits of value < 10^8 as characters, leading zeros
// included, computed in a register: halves of four digits, then pairs, then
// single digits, each step a multiplication that divides every lane at once
// (x * 10486 >> 20 is x / 100 below 10^4, x * 103 >> 10 is x / 10 below 100).
uint64_t eightDigits(uint32_t value)
{
    const uint64_t halves = (value / 10000) | (uint64_t(value % 10000) << 32);
    const uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007Full;
    const uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
    const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Full;
    const uint64_t digits = tens | ((pairs - tens * 10) << 8);
    return digits | kZeros;
}

// A normal magnitude in [10^-17, 10^15): nearly every number a file holds.
// Returns false for one the exact integer path cannot take.
bool roundExactly(double magnitude, Rounded *rounded)
{
    const uint64_t bits = std::bit_cast<uint64_t>(magnitude);
    const int biased = int(bits >> 52);
    const uint64_t significand = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
    const int binaryExponent = biased - 1075;

    // floor(log2 |v| * log10 2) is the decimal exponent or one below it; the
    // table of doubles settles it but for magnitudes next to an inexact power
    // of ten, which the exact scaling below corrects.
    int exponent = ((biased - 1023) * 78913) >> 18;
    const int above = exponent + 1 - kLowestExponent;
    if (above >= 0 && above < int(std::size(kPowersOfTen)) && magnitude >= kPowersOfTen[above])
        ++exponent;
    uint64_t value = 0;
    Scaled scaled = Scaled::TooLarge;
    for (int attempt = 0; attempt < 2 && scaled != Scaled::Fits; ++attempt) {
        if (attempt > 0)
            exponent += scaled == Scaled::TooLarge ? 1 : -1;
        const int scale = kDigits - 1 - exponent;
        if (scale < 0 || scale > kMaxScale)
            return false;
        scaled = scaleAndRound(significand, binaryExponent, scale, &value);
    }
    if (scaled != Scaled::Fits)
        return false;
    if (value == kAbove15) {
        // Rounded up across a decade: 9,99999999999999 95 becomes 10.
        value = kLowest15;
        ++exponent;
    }
    // Exactly 15 digits: the first eight-digit group starts with a zero,
    // which the shift drops; a '0' comes in at the top.
    const Uint128 sixteen = (Uint128(eightDigits(uint32_t(value % 100000000))) << 64)
        | eightDigits(uint32_t(value / 100000000));
    rounded->digits = (sixteen >> 8) | (Uint128('0') << 120);
    rounded->count = significantCount(rounded->digits);
    rounded->exponent = exponent;
    return true;
}

// Writes the 16 characters of a digit word; the caller's length cuts it short.
void put(char *out, Uint128 digits)
{
    std::memcpy(out, &digits, sizeof digits);
}

} // namespace

int formatTo(char *out, double value)
{
    if (std::isnan(value)) {
        std::memcpy(out, "NAN", 3);
        return 3;
    }
    if (std::isinf(value)) {
        const char *text = value < 0 ? "-INF" : "INF";
        const int length = value < 0 ? 4 : 3;
        std::memcpy(out, text, size_t(length));
        return length;
    }
    if (value == 0.0) {
        out[0] = '0';
        return 1;
    }

    const double magnitude = std::fabs(value);
    Rounded rounded;
    if (magnitude < std::numeric_limits<double>::min() || !roundExactly(magnitude, &rounded))
        rounded = roundThroughText(magnitude);
    // The 15 digits of the few largest doubles round up past the largest
    // one: 1,79769313486232E308 would read as beyond the range, so they are
    // written as the largest text below it, which reads back as a double.
    if (rounded.exponent == 308 && std::memcmp(&rounded.digits, "179769313486232", kDigits) >= 0) {
        std::memcpy(&rounded.digits, "179769313486231", kDigits);
        rounded.count = kDigits;
    }
    const Uint128 digits = rounded.digits;
    const int count = rounded.count;
    const int exponent = rounded.exponent;

    // Every write of digits is the whole 16-character word; out holds 32,
    // which the longest case, a sign, 14 digits, a comma and 16 more, fills.
    int n = 0;
    if (value < 0)
        out[n++] = '-';
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            // 0,000ddd
            std::memcpy(out + n, "0,000000", 8);
            n += 1 - exponent;
            put(out + n, digits);
            return n + count;
        }
        // ddd000 or ddd,ddd
        const int whole = exponent + 1;
        put(out + n, digits);
        if (count <= whole)
            return n + whole;
        out[n + whole] = ',';
        put(out + n + whole + 1, digits >> (8 * whole));
        return n + count + 1;
    }
    out[n++] = char(digits);
    if (count > 1) {
        out[n++] = ',';
        put(out + n, digits >> 8);
        n += count - 1;
    }
    out[n++] = 'E';
    if (exponent < 0)
        out[n++] = '-';
    const auto expEnd = std::to_chars(out + n, out + kMaxFormattedLength, std::abs(exponent));
    return int(expEnd.ptr - out);
}

QString format(double value)
{
    char buffer[kMaxFormattedLength];
    const int length = formatTo(buffer, value);
    return QString::fromLatin1(buffer, length);
}

} // namespace numberformat
