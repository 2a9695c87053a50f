#include "textcolumnsamples.h"

#include "delimitedtext.h"
#include "numberformat.h"
#include "parallelfor.h"
#include "table.h"
#include "textfile.h"
#include "tvl.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

struct Piece
{
    size_t begin = 0; // offset of its first line in the body
    size_t end = 0;   // offset of the next piece's first line
    size_t lines = 0;
    bool tooLong = false;
    size_t firstRow = 0; // where its first line's number goes among the samples
    enum class Stop { None, EndOfColumn, NotANumber } stop = Stop::None;
    size_t stopLine = 0; // the line, among the piece's, that stops the column
};

// Calls onLine(line) for each line that starts in [begin, end) of body, as
// TextSource::forEachLine cuts them, until onLine returns false.
template<typename OnLine>
void forEachLineOfPiece(std::string_view body, size_t begin, size_t end, OnLine &&onLine)
{
    const char *const bodyEnd = body.data() + body.size();
    const char *pos = body.data() + begin;
    const char *const stop = body.data() + end;
    if (pos >= stop)
        return;
    textfile::detail::BreakFinder breaks(pos, bodyEnd);
    while (pos < stop) {
        const char *const lineEnd = breaks.next(pos);
        if (!onLine(std::string_view(pos, size_t(lineEnd - pos))) || lineEnd == bodyEnd)
            return;
        pos = textfile::afterBreak(lineEnd, bodyEnd);
    }
}

// Reads one cell as CM() does: its number, or why it stops the column.
// In a Windows-1251 text the line is read undecoded: a line of numbers is
// ASCII, and any other byte makes a cell that is no number either way.
Piece::Stop readCell(std::string_view cell, std::string &cleaned, double &value)
{
    std::optional<double> number = numberformat::parse(cell);
    if (!number) {
        cleaned.resize(cell.size());
        cleaned.resize(tvl::CleanNumberTextTo(cell, cleaned.data()));
        if (cleaned.empty())
            return Piece::Stop::EndOfColumn;
        number = numberformat::parse(cleaned);
        if (!number)
            return Piece::Stop::NotANumber;
    }
    value = *number;
    return Piece::Stop::None;
}

} // namespace

std::optional<TextColumnSamples> readTextColumnSamples(const QString &path, size_t pieceBytes)
{
    // The choice loadTable() makes for a text file: a single column unless
    // its lines hold several fields.
    textfile::TextSource source;
    if (!source.open(path, nullptr))
        return std::nullopt;
    delimited::ReadOptions options;
    options.numberLineIsOneField = true;
    const std::optional<delimited::Layout> layout = delimited::detectLayout(source, options, nullptr);
    if (!layout || layout->fieldCount >= 2)
        return std::nullopt;
    // A Windows-1251 character becomes at most three bytes of UTF-8: a text
    // this short holds no column too large for the table.
    if (source.text().size() * (source.isWindows1251() ? 3 : 1) > Table::kMaxColumnBytes)
        return std::nullopt;

    TextColumnSamples result;
    if (!source.forEachLine([&](std::string_view line, size_t) {
            result.name.assign(line);
            return false;
        }, nullptr))
        return std::nullopt;
    const size_t bodyOffset = source.resumeOffset();
    const std::string_view body = source.text().substr(bodyOffset);
    if (body.empty())
        return std::nullopt;

    const size_t pieceCount = (body.size() + pieceBytes - 1) / pieceBytes;
    std::vector<Piece> pieces(pieceCount);
    for (size_t p = 0; p < pieceCount; ++p) {
        pieces[p].begin = p == 0 ? 0 : pieces[p - 1].end;
        pieces[p].end = p + 1 == pieceCount
                          ? body.size()
                          : textfile::lineStartAtOrAfter(body, std::max(pieces[p].begin, (p + 1) * pieceBytes));
    }

    // Pass 1: the lines of each piece, and whether one is too long for any
    // reader (the table's reader then names it).
    // Counted in locals: neighbouring pieces share cache lines.
    parallelFor(std::ptrdiff_t(pieceCount), [&](std::ptrdiff_t p) {
        Piece &piece = pieces[size_t(p)];
        size_t lines = 0;
        bool tooLong = false;
        forEachLineOfPiece(body, piece.begin, piece.end, [&](std::string_view line) {
            ++lines;
            tooLong = tooLong || line.size() > textfile::kMaxLineBytes;
            return true;
        });
        piece.lines = lines;
        piece.tooLong = tooLong;
    });
    size_t rows = 0;
    for (Piece &piece : pieces) {
        if (piece.tooLong)
            return std::nullopt;
        piece.firstRow = rows;
        rows += piece.lines;
    }

    // Pass 2: every number into its place. The samples' pages are first
    // touched by the threads that fill them; a piece after one that ends
    // the column is left alone, as CM() never reads its cells.
    result.samples.resizeForOverwrite(rows);
    std::atomic<std::ptrdiff_t> firstStopped{std::ptrdiff_t(pieceCount)};
    parallelFor(std::ptrdiff_t(pieceCount), [&](std::ptrdiff_t p) {
        if (p > firstStopped.load(std::memory_order_relaxed))
            return;
        Piece &piece = pieces[size_t(p)];
        double *const out = result.samples.data() + piece.firstRow;
        std::string cleaned;
        size_t line = 0;
        // Read into a local: neighbouring pieces share cache lines.
        Piece::Stop stop = Piece::Stop::None;
        forEachLineOfPiece(body, piece.begin, piece.end, [&](std::string_view cell) {
            stop = readCell(cell, cleaned, out[line]);
            if (stop != Piece::Stop::None) {
                piece.stopLine = line;
                return false;
            }
            ++line;
            return true;
        });
        piece.stop = stop;
        if (piece.stop != Piece::Stop::None) {
            std::ptrdiff_t seen = firstStopped.load(std::memory_order_relaxed);
            while (p < seen && !firstStopped.compare_exchange_weak(seen, p, std::memory_order_relaxed)) {
            }
        }
        source.release(bodyOffset + piece.begin, piece.end - piece.begin);
    });

    const std::ptrdiff_t stopped = firstStopped.load();
    if (stopped < std::ptrdiff_t(pieceCount)) {
        const Piece &piece = pieces[size_t(stopped)];
        if (piece.stop == Piece::Stop::NotANumber)
            return std::nullopt;
        result.samples.resize(piece.firstRow + piece.stopLine);
    }
    if (result.samples.empty())
        return std::nullopt;
    return result;
}
