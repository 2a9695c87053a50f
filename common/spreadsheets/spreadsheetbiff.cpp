/*
 * Splits a BIFF workbook stream into records and decodes numbers and strings from them.
 * BiffRecords::next() joins a record with the Continue records behind it as a list of pieces, and
 * BiffReader walks such a list with a piece index and an offset that all its reads share, so
 * fields must be read in the order they are stored. Plain values run across a piece end byte for
 * byte, while the characters of a string start again there with a flags byte. Data that ends too
 * early throws BiffError.
 */
#include "spreadsheetbiff.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kHeaderSize = 4;

uint16_t read16(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return uint16_t(u[0] | (u[1] << 8));
}

// The lead byte carries the top bits and each later byte six more: U+041A gives 0xC0 | 0x10 and
// 0x80 | 0x1A, the bytes D0 9A.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// UTF-16 units to UTF-8; a surrogate without its partner becomes U+FFFD.
class Utf16ToUtf8
{
public:
    explicit Utf16ToUtf8(std::string &out) : m_out(out) {}
    // A high surrogate that ends the text is still held back here, so the text is complete only
    // once the converter is gone.
    ~Utf16ToUtf8() { flushHigh(); }

    void add(char16_t unit)
    {
        if (unit >= 0xDC00 && unit <= 0xDFFF && m_high) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            appendUtf8(m_out, 0x10000 + ((char32_t(m_high) - 0xD800) << 10) + (unit - 0xDC00));
            m_high = 0;
            return;
        }
        flushHigh();
        if (unit >= 0xD800 && unit <= 0xDBFF)
            m_high = unit;
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            appendUtf8(m_out, 0xFFFD);
        else
            appendUtf8(m_out, unit);
    }

private:
    void flushHigh()
    {
        if (m_high)
            appendUtf8(m_out, 0xFFFD);
        m_high = 0;
    }

    std::string &m_out;
    char16_t m_high = 0;
};

} // namespace

// A position past the end is clamped to it, so the subtractions in next() cannot wrap and the
// first call returns false.
BiffRecords::BiffRecords(std::string_view stream, size_t position)
    : m_stream(stream)
    , m_position(std::min(position, stream.size()))
{
}

bool BiffRecords::next(BiffRecord &record)
{
    // Needs a whole header at m_position; both calls below check for it first.
    auto piece = [&](uint16_t &type) -> std::string_view {
        const char *header = m_stream.data() + m_position;
        type = read16(header);
        const size_t size = read16(header + 2);
        if (size > m_stream.size() - m_position - kHeaderSize)
            throw BiffError("a record runs past the end of the workbook stream");
        const std::string_view data = m_stream.substr(m_position + kHeaderSize, size);
        m_position += kHeaderSize + size;
        return data;
    };
    // One to three stray bytes at the end count as the end of the stream, not as damage, and
    // record is left as it was.
    if (m_stream.size() - m_position < kHeaderSize)
        return false;
    record.pieces.clear();
    record.pieces.push_back(piece(record.type));
    // The pieces stay separate instead of being joined, because characters() has to know where
    // each one begins.
    while (m_stream.size() - m_position >= kHeaderSize && read16(m_stream.data() + m_position) == biff::kContinue) {
        uint16_t type;
        record.pieces.push_back(piece(type));
    }
    return true;
}

void BiffReader::nextPiece()
{
    if (m_piece + 1 >= m_pieces.size())
        throw BiffError("a record is cut short");
    ++m_piece;
    m_offset = 0;
}

// A value may straddle pieces: with one byte left, u32() takes that byte and then three from the
// next piece. Empty pieces are stepped over.
void BiffReader::read(void *out, size_t size)
{
    auto *target = static_cast<char *>(out);
    while (size > 0) {
        if (m_piece >= m_pieces.size())
            throw BiffError("a record is cut short");
        const std::string_view piece = m_pieces[m_piece];
        if (m_offset == piece.size()) {
            nextPiece();
            continue;
        }
        const size_t taken = std::min(size, piece.size() - m_offset);
        std::memcpy(target, piece.data() + m_offset, taken);
        target += taken;
        size -= taken;
        m_offset += taken;
    }
}

uint8_t BiffReader::u8()
{
    unsigned char b[1];
    read(b, 1);
    return b[0];
}

uint16_t BiffReader::u16()
{
    unsigned char b[2];
    read(b, 2);
    return uint16_t(b[0] | (b[1] << 8));
}

uint32_t BiffReader::u32()
{
    unsigned char b[4];
    read(b, 4);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

double BiffReader::f64()
{
    unsigned char b[8];
    read(b, 8);
    uint64_t bits = 0;
    // Assembled from the last byte down, so the stored little-endian order gives the same value on
    // any machine.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | b[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void BiffReader::skip(size_t bytes)
{
    while (bytes > 0) {
        if (m_piece >= m_pieces.size())
            throw BiffError("a record is cut short");
        const size_t left = m_pieces[m_piece].size() - m_offset;
        if (left == 0) {
            nextPiece();
            continue;
        }
        const size_t taken = std::min(bytes, left);
        m_offset += taken;
        bytes -= taken;
    }
}

// Counts bytes, including the flags bytes that characters() consumes at piece starts, so it is not
// a count of characters.
size_t BiffReader::remaining() const
{
    if (m_piece >= m_pieces.size())
        return 0;
    size_t total = m_pieces[m_piece].size() - m_offset;
    for (size_t i = m_piece + 1; i < m_pieces.size(); ++i)
        total += m_pieces[i].size();
    return total;
}

void BiffReader::characters(size_t count, bool twoBytes, std::string &utf8)
{
    // One converter serves the whole string, so a surrogate pair divided between two pieces is
    // still joined.
    Utf16ToUtf8 out(utf8);
    while (count > 0) {
        if (m_piece >= m_pieces.size())
            throw BiffError("a string is cut short");
        // Reached only while characters are still due; a string that ends exactly with its piece
        // leaves the next one untouched.
        if (m_offset == m_pieces[m_piece].size()) {
            nextPiece();
            // The width can change in mid-string: each continuing piece says anew whether its
            // characters take one byte or two.
            twoBytes = (u8() & 0x01) != 0;
            continue;
        }
        const std::string_view piece = m_pieces[m_piece];
        const size_t width = twoBytes ? 2 : 1;
        // Whole characters only: five bytes left at two bytes each give two characters, and the
        // odd byte makes the next pass throw.
        const size_t here = std::min(count, (piece.size() - m_offset) / width);
        if (here == 0)
            throw BiffError("a character of a string is split between two records");
        const char *p = piece.data() + m_offset;
        for (size_t i = 0; i < here; ++i)
            out.add(twoBytes ? char16_t(read16(p + 2 * i)) : char16_t(static_cast<unsigned char>(p[i])));
        m_offset += here * width;
        count -= here;
    }
}

void BiffReader::unicodeString(std::string &utf8)
{
    const uint16_t count = u16();
    const uint8_t flags = u8();
    characters(count, (flags & 0x01) != 0, utf8);
}

void BiffReader::richExtendedString(std::string &utf8)
{
    const uint16_t count = u16();
    const uint8_t flags = u8();
    // Both counts stand before the characters and are there only when their flag is set, so they
    // must be read now although their data follows the text.
    const uint16_t runs = (flags & 0x08) ? u16() : 0;
    const uint32_t extension = (flags & 0x04) ? u32() : 0;
    characters(count, (flags & 0x01) != 0, utf8);
    // Formatting runs of 4 bytes each and the phonetic extension: no part
    // of the text.
    skip(size_t(runs) * 4);
    // Leaves the reader at the start of the next string, so that strings stored back to back can
    // be read in turn.
    skip(extension);
}

// Appends to what out already holds, as the string readers do.
void BiffReader::bytes(size_t count, std::string &out)
{
    const size_t begin = out.size();
    out.resize(begin + count);
    read(out.data() + begin, count);
}
