#include "bodycolumns.h"

#include "cp1251.h"
#include "numberformat.h"
#include "parallelfor.h"
#include "textfile.h"

#include <cstring>
#include <string>

namespace {

// A line of a piece that starts a column.
struct ColumnStart
{
    size_t line;        // its index among the piece's lines
    size_t bytesBefore; // bytes of the piece's cells before it
};

// What the first pass learns of a piece.
struct PieceCount
{
    size_t begin = 0; // offset of its first line in the text
    size_t end = 0;   // offset of the next piece's first line
    size_t lines = 0;
    size_t bytes = 0; // of its cells, as UTF-8
    std::vector<ColumnStart> starts;
    bool tooLong = false;
};

// Where the second pass puts a piece's first line.
struct PiecePlace
{
    size_t column = 0; // the column its first line continues (if it starts none)
    size_t row = 0;
    size_t byte = 0;
};

// Calls onLine(cell, rawBytes) for each line that starts in [begin, end) of
// text: the cell as UTF-8 and the length of the line in the file.
template<typename OnLine>
void forEachLineOfPiece(std::string_view text, size_t begin, size_t end, bool windows1251, OnLine &&onLine)
{
    const char *const textEnd = text.data() + text.size();
    const char *pos = text.data() + begin;
    const char *const stop = text.data() + end;
    if (pos >= stop)
        return;
    textfile::detail::BreakFinder breaks(pos, textEnd);
    std::string decoded;
    while (pos < stop) {
        const char *const lineEnd = breaks.next(pos);
        const std::string_view line(pos, size_t(lineEnd - pos));
        if (windows1251) {
            decoded.clear();
            cp1251::decodeAppend(line, decoded);
            onLine(std::string_view(decoded), line.size());
        } else {
            onLine(line, line.size());
        }
        if (lineEnd == textEnd)
            break;
        pos = textfile::afterBreak(lineEnd, textEnd);
    }
}

// Cells are a few bytes: two overlapping moves cover 4 to 16 without a call.
inline void copyCell(char *to, const char *from, size_t n)
{
    if (n >= 8 && n <= 16) {
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else if (n) {
        std::memcpy(to, from, n);
    }
}

} // namespace

BodyColumns readBodyColumns(std::string_view text, bool windows1251, size_t pieceBytes)
{
    BodyColumns result;
    const size_t pieceCount = text.empty() ? 0 : (text.size() + pieceBytes - 1) / pieceBytes;
    std::vector<PieceCount> pieces(pieceCount);
    for (size_t p = 0; p < pieceCount; ++p) {
        pieces[p].begin = p == 0 ? 0 : pieces[p - 1].end;
        pieces[p].end = p + 1 == pieceCount ? text.size()
                                            : textfile::lineStartAtOrAfter(text, std::max(pieces[p].begin, (p + 1) * pieceBytes));
    }

    // First pass: lines, bytes and the lines that start a column, counted
    // in locals: neighbouring pieces' counts share cache lines, which the
    // threads counting them would take from each other at every line.
    parallelFor(std::ptrdiff_t(pieceCount), [&](std::ptrdiff_t p) {
        PieceCount &piece = pieces[size_t(p)];
        size_t lines = 0;
        size_t bytes = 0;
        bool tooLong = false;
        forEachLineOfPiece(text, piece.begin, piece.end, windows1251, [&](std::string_view cell, size_t rawBytes) {
            // The body's first line starts the first column, number or not.
            if ((p == 0 && lines == 0) || !numberformat::isNumber(cell)) [[unlikely]]
                piece.starts.push_back({lines, bytes});
            ++lines;
            bytes += cell.size();
            tooLong = tooLong || rawBytes > textfile::kMaxLineBytes;
        });
        piece.lines = lines;
        piece.bytes = bytes;
        piece.tooLong = tooLong;
    });

    // The columns' sizes from where each starts, and where each piece's
    // first line goes.
    struct Extent
    {
        size_t rows = 0;
        size_t bytes = 0;
    };
    std::vector<Extent> extents;
    std::vector<PiecePlace> places(pieceCount);
    for (size_t p = 0; p < pieceCount; ++p) {
        const PieceCount &piece = pieces[p];
        if (piece.tooLong) {
            result.withinLimits = false;
            return result;
        }
        places[p] = {extents.empty() ? 0 : extents.size() - 1, extents.empty() ? 0 : extents.back().rows,
                     extents.empty() ? 0 : extents.back().bytes};
        size_t line = 0;
        size_t bytes = 0;
        for (const ColumnStart &start : piece.starts) {
            if (!extents.empty()) {
                extents.back().rows += start.line - line;
                extents.back().bytes += start.bytesBefore - bytes;
            }
            extents.push_back({});
            line = start.line;
            bytes = start.bytesBefore;
        }
        if (!extents.empty()) {
            extents.back().rows += piece.lines - line;
            extents.back().bytes += piece.bytes - bytes;
        }
    }
    for (const Extent &extent : extents) {
        if (extent.bytes > Table::kMaxColumnBytes) {
            result.withinLimits = false;
            return result;
        }
    }
    result.columns.resize(extents.size());
    for (size_t c = 0; c < extents.size(); ++c) {
        result.columns[c].bytes.resizeForOverwrite(extents[c].bytes);
        result.columns[c].ends.resizeForOverwrite(extents[c].rows);
    }

    // Second pass: every cell into its place.
    parallelFor(std::ptrdiff_t(pieceCount), [&](std::ptrdiff_t p) {
        const PieceCount &piece = pieces[size_t(p)];
        PiecePlace place = places[size_t(p)];
        size_t line = 0;
        size_t nextStart = 0;
        char *bytes = nullptr;
        uint32_t *ends = nullptr;
        if (!result.columns.empty()) {
            bytes = result.columns[place.column].bytes.data();
            ends = result.columns[place.column].ends.data();
        }
        forEachLineOfPiece(text, piece.begin, piece.end, windows1251, [&](std::string_view cell, size_t) {
            if (nextStart < piece.starts.size() && piece.starts[nextStart].line == line) [[unlikely]] {
                // The first pass made a column for each start: the first
                // start of piece 0 is column 0, every other the next one.
                place = {p == 0 && nextStart == 0 ? 0 : place.column + 1, 0, 0};
                bytes = result.columns[place.column].bytes.data();
                ends = result.columns[place.column].ends.data();
                ++nextStart;
            }
            copyCell(bytes + place.byte, cell.data(), cell.size());
            place.byte += cell.size();
            ends[place.row++] = uint32_t(place.byte);
            ++line;
        });
    });
    return result;
}
