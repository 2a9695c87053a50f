#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

// The number test's fast path, inline because the data base reader runs it on
// every line of a file: the plain "-123,45" that makes up nearly every cell
// of a table, tested as one word without a branch per character.
namespace numberformat::detail {

// The first n bytes at p (1 <= n <= 8) in the low bytes of a little-endian
// word, the rest zero, without reading outside them.
inline uint64_t loadShort(const char *p, size_t n)
{
    if (n >= 4) {
        // Two overlapping loads; the overlap holds the same bytes twice.
        uint32_t head;
        uint32_t tail;
        std::memcpy(&head, p, 4);
        std::memcpy(&tail, p + n - 4, 4);
        return uint64_t(head) | (uint64_t(tail) << (8 * (n - 4)));
    }
    return uint64_t(uint8_t(p[0])) | (uint64_t(uint8_t(p[n / 2])) << (8 * (n / 2)))
        | (uint64_t(uint8_t(p[n - 1])) << (8 * (n - 1)));
}

inline constexpr uint64_t kOnes = 0x0101010101010101ull;
inline constexpr uint64_t kHighBits = 0x8080808080808080ull;

// High bit of each byte that is an ASCII digit.
inline uint64_t digitBytes(uint64_t word)
{
    const uint64_t low = word & ~kHighBits;
    return (low + 0x50 * kOnes) & (0xB9 * kOnes - low) & ~word & kHighBits;
}

// High bit of each byte equal to c (exact: no carry crosses a byte).
inline uint64_t bytesEqual(uint64_t word, char c)
{
    const uint64_t x = word ^ (kOnes * uint8_t(c));
    return ~(((x & ~kHighBits) + ~kHighBits) | x) & kHighBits;
}

// The plain "-123,45" that makes up nearly every cell of a table, tested as
// one word without a branch per character: at most eight bytes, an optional
// sign, digits and at most one comma. True only for numbers; anything else
// (blanks, exponents, longer texts, names) is left to scan().
inline bool isPlainShortNumber(std::string_view text)
{
    const size_t n = text.size();
    if (std::endian::native != std::endian::little || n == 0 || n > 8)
        return false;
    const uint64_t word = loadShort(text.data(), n);
    const uint64_t inText = kHighBits >> (8 * (8 - n));
    const uint64_t sign = text[0] == '-' || text[0] == '+' ? 0x80 : 0;
    const uint64_t digits = digitBytes(word);
    const uint64_t comma = bytesEqual(word, ',') & inText;
    const uint64_t others = inText & ~digits & ~comma & ~sign;
    return digits != 0 && others == 0 && (comma & (comma - 1)) == 0;
}

} // namespace numberformat::detail
