#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The records of a BIFF stream (the workbook inside a legacy .xls) and the
// fields inside them. Every read is checked against the record's data: a
// record or string cut short throws BiffError, never reads past the stream.

struct BiffError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

namespace biff {
constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kContinue = 0x003C;
} // namespace biff

// One record and the CONTINUE records after it, which carry the rest of its
// data (a record holds at most 8224 bytes of data, 2080 before BIFF8):
//
//   [type][size][data...] [003C][size][more data...] [003C][size][...]
//     pieces[0]             pieces[1]                  pieces[2]
struct BiffRecord
{
    uint16_t type = 0;
    std::vector<std::string_view> pieces; // views into the stream
};

// The records of a stream in order, from a position in it.
class BiffRecords
{
public:
    BiffRecords(std::string_view stream, size_t position);

    // The next record with its continuations; false at the end of the stream
    // (fewer than the 4 bytes of a record header left, which is padding).
    // Throws BiffError when a record runs past the end of the stream.
    bool next(BiffRecord &record);

private:
    std::string_view m_stream;
    size_t m_position;
};

// Reads one record's fields in order, across its pieces.
class BiffReader
{
public:
    explicit BiffReader(const BiffRecord &record) : m_pieces(record.pieces) {}

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    double f64();
    void skip(size_t bytes);
    // Bytes left in this piece and the ones after it.
    size_t remaining() const;

    // BIFF8 strings, appended to utf8 as UTF-8. Characters are stored as
    // one byte (the low half of a UTF-16 unit, so Latin-1) or two; where
    // the characters go on in the next piece, that piece starts with a byte
    // that says again which.
    //   XLUnicodeString:               count (16 bits), flags (8 bits), characters
    //   XLUnicodeRichExtendedString:   count, flags, [run count], [extension size],
    //                                  characters, [runs], [extension] (the string table)
    void unicodeString(std::string &utf8);
    void richExtendedString(std::string &utf8);
    // A BIFF5 byte string of count bytes, as it is: the caller decodes it
    // by the workbook's code page.
    void bytes(size_t count, std::string &out);

private:
    void read(void *out, size_t size);
    void nextPiece();
    void characters(size_t count, bool twoBytes, std::string &utf8);

    const std::vector<std::string_view> &m_pieces;
    size_t m_piece = 0;
    size_t m_offset = 0;
};
