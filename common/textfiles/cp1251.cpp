/*
 * Converts between Windows-1251 bytes and Unicode, with arithmetic for ASCII and the block from
 * 0xC0 up, and one table for the 64 bytes between. Decoding looks a byte up by index; encoding
 * searches the same table for the character. encode() cannot report failure, so canEncode() has to
 * come first.
 */
#include "cp1251.h"

#include <QByteArray>
#include <array>

namespace cp1251 {

namespace {

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
// 0x98 has no character and decodes to U+FFFD.
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char16_t codePoint(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return char16_t(0x0410 + (byte - 0xC0));
    return kHighHalf[byte - 0x80];
}

void appendUtf8(char16_t c, std::string &out)
{
    // Three bytes are enough for a char16_t: U+20AC becomes E2 82 AC.
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

int byteOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u;
    if (u >= 0x0410 && u <= 0x044F)
        return 0xC0 + (u - 0x0410);
    // Skipping U+FFFD keeps a replacement character in the text from matching the slot of 0x98; it
    // gets -1 instead.
    for (int i = 0; i < int(kHighHalf.size()); ++i) {
        if (kHighHalf[size_t(i)] == u && u != 0xFFFD)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

void decodeAppend(std::string_view bytes, std::string &out)
{
    // Two bytes per input byte covers Cyrillic letters; many three-byte characters, such as
    // dashes, can still make the string grow.
    out.reserve(out.size() + bytes.size() * 2);
    for (const char b : bytes)
        appendUtf8(codePoint(static_cast<unsigned char>(b)), out);
}

bool canEncode(QStringView text)
{
    // Surrogate halves have no byte, so a character beyond U+FFFF fails here; empty text passes.
    for (const QChar c : text) {
        if (byteOf(c) < 0)
            return false;
    }
    return true;
}

QByteArray encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // A -1 from byteOf() would turn into 0xFF, the byte of U+044F.
    for (const QChar c : text)
        bytes.append(char(byteOf(c)));
    return bytes;
}

} // namespace cp1251
