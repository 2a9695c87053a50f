/*
 * Finds the offsets at which a worksheet's XML can be split between rows, by searching its text
 * instead of parsing it. findSheetRowsStart() locates the sheetData tag and builds the row tag
 * from its prefix; sheetCuts() then steps through the part with findRowCut() up to the offset from
 * findSheetRowsEnd(). No state is kept between calls: a search over a growing part resumes from
 * the offset its caller holds. holdsMarkupDeclaration() looks for the markup that would make such
 * a text search unreliable.
 */
#include "spreadsheetsheetcuts.h"

#include "parallelfor.h"

#include <algorithm>
#include <atomic>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool isNameEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/';
}

// holdsMarkupDeclaration() on one thread.
bool holdsMarkupDeclarationHere(std::string_view text, size_t from, size_t to)
{
    size_t i = from;
#if defined(__SSE2__)
    // A "<" in each lane, and "!" or "?" in the lane after it: the load one
    // byte on lines the bytes up with their successors.
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i bang = _mm_set1_epi8('!');
    const __m128i question = _mm_set1_epi8('?');
    // A step needs its 16 offsets inside the range and 17 readable bytes, because of the second
    // load. With to and text.size() both 16, the loop below does the work instead.
    for (; i + 17 <= to || (i + 16 <= to && i + 17 <= text.size()); i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + i + 1));
        const __m128i declaration = _mm_and_si128(
            _mm_cmpeq_epi8(here, lt), _mm_or_si128(_mm_cmpeq_epi8(next, bang), _mm_cmpeq_epi8(next, question)));
        if (_mm_movemask_epi8(declaration) != 0)
            return true;
    }
#endif
    for (; i < to; ++i) {
        if (text[i] == '<' && i + 1 < text.size() && (text[i + 1] == '!' || text[i + 1] == '?'))
            return true;
    }
    return false;
}

} // namespace

SheetRowsStartSearch findSheetRowsStart(std::string_view known, bool complete)
{
    // For a complete part this same value means decided, with no cuts, as no more bytes can come.
    const SheetRowsStartSearch undecided{!complete, std::nullopt};
    SheetRowsStart start;
    // The XML declaration alone may come before the root.
    if (known.size() < 2)
        return undecided;
    if (known.starts_with("<?")) {
        // This is the offset of the "?>" itself, already past the declaration's own "<?", which a
        // search from 0 would report.
        start.markupFrom = known.find("?>");
        if (start.markupFrom == std::string_view::npos)
            return undecided;
    }
    // The sheetData element and the prefix its rows share with it.
    for (size_t at = known.find("sheetData"); at != std::string_view::npos; at = known.find("sheetData", at + 1)) {
        if (at + 9 >= known.size()) {
            if (!complete)
                return undecided;
            continue;
        }
        if (!isNameEnd(known[at + 9]))
            continue;
        // Walks back over a prefix to the "<". In "<x:sheetData>" with its "<" at 100, open ends
        // at 101 and at is 103, so the prefix is "x:" and rowsBegin is 113. An attribute of that
        // name stops at the space and is passed over.
        size_t open = at;
        while (open > 0 && known[open - 1] != '<' && known[open - 1] != '>' && known[open - 1] != ' ')
            --open;
        if (open == 0 || known[open - 1] != '<')
            continue;
        const size_t tagEnd = known.find('>', at);
        if (tagEnd == std::string_view::npos)
            return undecided;
        if (known[tagEnd - 1] == '/') // an empty sheetData
            return {};
        start.prefix = known.substr(open, at - open);
        start.rowsBegin = tagEnd + 1;
        start.rowTag = "<" + start.prefix + "row";
        return {false, start};
    }
    return undecided;
}

std::optional<size_t> findRowCut(std::string_view known, size_t &from, const std::string &rowTag, bool complete)
{
    while (true) {
        const size_t at = known.find(rowTag, from);
        if (at == std::string_view::npos) {
            // A tag may begin in the last few bytes known.
            if (known.size() >= rowTag.size())
                from = std::max(from, known.size() - rowTag.size() + 1);
            return std::nullopt;
        }
        if (at + rowTag.size() >= known.size()) {
            // What follows the name is not known yet; of a whole part, the
            // tag cannot stand at its very end.
            if (complete)
                return std::nullopt;
            // The same tag is found again next time, when the byte after it can be tested.
            from = at;
            return std::nullopt;
        }
        if (!isNameEnd(known[at + rowTag.size()])) { // "<rows", not a row
            from = at + rowTag.size();
            continue;
        }
        return at;
    }
}

size_t findSheetRowsEnd(std::string_view sheet, const SheetRowsStart &start)
{
    const size_t end = sheet.rfind("</" + start.prefix + "sheetData");
    return end == std::string_view::npos || end < start.rowsBegin - 1 ? std::string_view::npos : end;
}

std::vector<size_t> sheetCuts(std::string_view sheet, const SheetRowsStart &start)
{
    const size_t end = findSheetRowsEnd(sheet, start);
    if (end == std::string_view::npos)
        return {};
    std::vector<size_t> cuts{start.rowsBegin};
    // SheetStream::unpackPiece() steps in the same way, and has to: takePiece() carries its index
    // over from the streamed cuts to these, so a different step would repeat or drop rows. From a
    // rowsBegin of 113 the search starts at 262257; a row at 262300 sends the next one to 524444.
    for (size_t from = start.rowsBegin + kSheetPieceBytes; from < end;) {
        const std::optional<size_t> at = findRowCut(sheet, from, start.rowTag, true);
        if (!at || *at >= end)
            break;
        cuts.push_back(*at);
        from = *at + kSheetPieceBytes;
    }
    cuts.push_back(end);
    return cuts;
}

bool holdsMarkupDeclaration(std::string_view text, size_t from, size_t to)
{
    constexpr size_t kPiece = size_t(1) << 20;
    // The scan on each thread relies on to being within the text.
    to = std::min(to, text.size());
    if (from >= to)
        return false;
    const size_t pieces = (to - from + kPiece - 1) / kPiece;
    std::atomic<bool> found{false};
    parallelFor(std::ptrdiff_t(pieces), [&](std::ptrdiff_t p) {
        // A "<" at the last offset of a piece is still matched with the first byte of the next, as
        // each scan may look one byte past its own end.
        const size_t begin = from + size_t(p) * kPiece;
        if (holdsMarkupDeclarationHere(text, begin, std::min(to, begin + kPiece)))
            found.store(true, std::memory_order_relaxed);
    });
    return found.load();
}
