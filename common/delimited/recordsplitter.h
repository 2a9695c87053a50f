#pragma once
#include "textfile.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Cutting the lines of a delimited text file into records and fields, with
// the quoting of RFC 4180: a field that begins with a double quote ends at the
// next lone quote, holds delimiters and line breaks, and writes a quote as
// two. A quote elsewhere in a field is an ordinary character.
//
//     a;"b;c";"say ""hi"""      ->  a | b;c | say "hi"
//     1;"two                    ->  1 | two\nlines      (one record, lines 1-2)
//     lines";3                      | 3
//
// The reader and the layout detection both cut lines with this one class, so
// they agree on where each record begins. Inline: the reader feeds it every
// line of a file.
namespace delimited::detail {

// No line holds a line feed (the line finder cuts there), so a splitter with
// this delimiter takes each whole line, quotes aside, as one field.
constexpr char kNoDelimiter = '\n';

// Bits of the 16 bytes at p: those equal to the delimiter, and the quotes.
struct ByteMasks
{
    uint32_t delimiters;
    uint32_t quotes;
};

inline ByteMasks masksOf16(const char *p, char delimiter)
{
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const uint32_t delimiters = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(delimiter))));
    const uint32_t quotes = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))));
    return {delimiters, quotes};
#else
    ByteMasks masks{0, 0};
    for (int i = 0; i < 16; ++i) {
        masks.delimiters |= uint32_t(p[i] == delimiter) << i;
        masks.quotes |= uint32_t(p[i] == '"') << i;
    }
    return masks;
#endif
}

// Calls onField(text) for each field of a line without quotes, in order,
// finding delimiters 16 bytes at a time: a table's fields are a few bytes
// long, and a search per field would stop every few bytes. Returns false when
// the line holds a quote; onField has then been called for none, some or all
// of the fields before it.
template<typename OnField>
__attribute__((always_inline)) inline bool forEachUnquotedField(std::string_view line, char delimiter,
                                                                OnField &&onField)
{
    const char *const p = line.data();
    const size_t n = line.size();
    size_t start = 0;
    for (size_t base = 0; base < n; base += 16) {
        ByteMasks masks;
        const size_t left = n - base;
        if (left >= 16) {
            masks = masksOf16(p + base, delimiter);
        } else if (n >= 16) {
            // The tail as the line's last 16 bytes, the ones seen before
            // shifted out: nothing past the line is read (the last line of a
            // mapped file may end its last page).
            masks = masksOf16(p + n - 16, delimiter);
            masks.delimiters >>= 16 - left;
            masks.quotes >>= 16 - left;
        } else {
            char tail[16] = {};
            std::memcpy(tail, p, n);
            masks = masksOf16(tail, delimiter);
            masks.delimiters &= (uint32_t(1) << n) - 1;
        }
        if (masks.quotes != 0) [[unlikely]]
            return false;
        for (uint32_t bits = masks.delimiters; bits != 0; bits &= bits - 1) {
            const size_t at = base + size_t(std::countr_zero(bits));
            onField(std::string_view(p + start, at - start));
            start = at + 1;
        }
    }
    onField(std::string_view(p + start, n - start));
    return true;
}

// The fields of a line without quotes; false, with fields unspecified, when
// the line holds a quote.
inline bool splitUnquoted(std::string_view line, char delimiter, std::vector<std::string_view> &fields)
{
    return forEachUnquotedField(line, delimiter, [&](std::string_view field) { fields.push_back(field); });
}

class RecordSplitter
{
public:
    enum class Status {
        Ok,              // the line was taken; a record may still be open
        Stopped,         // the record handler asked to stop
        TextAfterQuote,  // failedLine(), failedField(): a closing quote is followed by more text
        RecordTooLong,   // failedLine(): a record grew past textfile::kMaxLineBytes
    };

    explicit RecordSplitter(char delimiter) : m_delimiter(delimiter) {}

    // Takes the next line of the file and calls onRecord(fields, firstLine)
    // for the record it completes, with the record's fields and the number
    // of the line it began on. The views are valid only during the call;
    // onRecord returns false to stop.
    template<typename OnRecord>
    __attribute__((always_inline)) Status addLine(std::string_view line, size_t lineNumber, OnRecord &&onRecord)
    {
        if (!m_open) [[likely]] {
            m_views.clear();
            if (splitUnquoted(line, m_delimiter, m_views)) [[likely]]
                return onRecord(std::span<const std::string_view>(m_views), lineNumber) ? Status::Ok
                                                                                        : Status::Stopped;
            startRecord(lineNumber);
        }
        const Status status = addQuotedLine(line, lineNumber);
        if (status != Status::Ok || m_open)
            return status;
        return onRecord(std::span<const std::string_view>(m_views), m_recordLine) ? Status::Ok : Status::Stopped;
    }

    // The fast road of a reader that takes the fields one by one: when no
    // record is open and the line holds no quote, onField(text) for each field
    // and true. False when the line holds a quote: onField may have been
    // called for fields before it, and the line is then for addLine().
    template<typename OnField>
    __attribute__((always_inline)) bool addPlainLine(std::string_view line, OnField &&onField) const
    {
        return !m_open && forEachUnquotedField(line, m_delimiter, onField);
    }

    // After the last line: true when a quoted field never closed.
    bool inQuotedField() const { return m_open; }
    // The line and the field (from 1) of a failure, or of the open quoted field.
    size_t failedLine() const { return m_failedLine; }
    size_t failedField() const { return m_failedField; }

private:
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };

    void startRecord(size_t lineNumber)
    {
        m_open = true;
        m_recordLine = lineNumber;
        m_recordBytes = 0;
        m_fieldCount = 0;
        m_state = State::FieldStart;
        field().clear();
    }

    std::string &field()
    {
        if (m_fields.size() <= m_fieldCount)
            m_fields.resize(m_fieldCount + 1);
        return m_fields[m_fieldCount];
    }

    void endField()
    {
        ++m_fieldCount;
        field().clear();
        m_state = State::FieldStart;
    }

    // The slow road, byte by byte, for a line with a quote or inside an
    // open quoted field. Leaves the fields in m_views when the record ends.
    Status addQuotedLine(std::string_view line, size_t lineNumber)
    {
        m_recordBytes += line.size() + 1;
        if (m_recordBytes > textfile::kMaxLineBytes) {
            m_failedLine = m_recordLine;
            return Status::RecordTooLong;
        }
        std::string *text = &field();
        for (const char c : line) {
            switch (m_state) {
            case State::FieldStart:
                if (c == '"') {
                    m_state = State::Quoted;
                    m_quotedFrom = lineNumber;
                } else if (c == m_delimiter) {
                    endField();
                    text = &field();
                } else {
                    text->push_back(c);
                    m_state = State::Unquoted;
                }
                break;
            case State::Unquoted:
                if (c == m_delimiter) {
                    endField();
                    text = &field();
                } else {
                    text->push_back(c);
                }
                break;
            case State::Quoted:
                if (c == '"')
                    m_state = State::QuoteInQuoted;
                else
                    text->push_back(c);
                break;
            case State::QuoteInQuoted:
                if (c == '"') {
                    text->push_back('"');
                    m_state = State::Quoted;
                } else if (c == m_delimiter) {
                    endField();
                    text = &field();
                } else {
                    m_failedLine = lineNumber;
                    m_failedField = m_fieldCount + 1;
                    m_open = false;
                    return Status::TextAfterQuote;
                }
                break;
            }
        }
        if (m_state == State::Quoted) {
            // The line break belongs to the field; the file's own break
            // (CR, LF or CR LF) is not known here, so it is kept as LF.
            text->push_back('\n');
            m_failedLine = m_quotedFrom;
            m_failedField = m_fieldCount + 1;
            return Status::Ok;
        }
        m_open = false;
        m_views.clear();
        for (size_t i = 0; i <= m_fieldCount; ++i)
            m_views.emplace_back(m_fields[i]);
        return Status::Ok;
    }

    const char m_delimiter;
    std::vector<std::string_view> m_views; // the fields of the last record
    // The open record of the slow road.
    bool m_open = false;
    State m_state = State::FieldStart;
    std::vector<std::string> m_fields; // m_fields[0 ... m_fieldCount]: its fields so far
    size_t m_fieldCount = 0;           // fields ended so far
    size_t m_recordLine = 0;
    size_t m_recordBytes = 0;
    size_t m_quotedFrom = 0;
    size_t m_failedLine = 0;
    size_t m_failedField = 0;
};

} // namespace delimited::detail
