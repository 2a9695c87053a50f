#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where an .xlsx worksheet's rows can be parsed apart: offsets that cut its
// sheetData into pieces of about kSheetPieceBytes, each at a row's start
// tag, the first one where the rows begin and the last one where they end.
// No "<" in XML text or attribute values is left unescaped, so a "<row"
// there is a tag, unless a comment, CDATA section or processing instruction
// could hold one: then, and without a sheetData element, there are no
// pieces, and the sheet is parsed whole.
//
// The same cuts can be found while the part is still being unpacked: each
// step below says so when the bytes known so far cannot yet decide it, and
// once it has decided, more bytes do not change its answer.
constexpr size_t kSheetPieceBytes = size_t(1) << 18;

// Where the rows begin.
struct SheetRowsStart
{
    size_t markupFrom = 0; // after the XML declaration: from here on no "<!" or "<?" may stand
    size_t rowsBegin = 0;  // just after the sheetData start tag
    std::string prefix;    // of the sheetData element, which its rows share: "x:" or none
    std::string rowTag;    // "<" + prefix + "row"
};

struct SheetRowsStartSearch
{
    bool undecided = false;               // more bytes are needed
    std::optional<SheetRowsStart> start;  // decided: none when the sheet is not cut
};

// known: the part's first bytes, or (complete) the whole part.
SheetRowsStartSearch findSheetRowsStart(std::string_view known, bool complete);

// The first row start tag at or after from. Of bytes known so far (not
// complete), nullopt may only mean "not yet": from then moves on to where
// the search can go on once more is known.
std::optional<size_t> findRowCut(std::string_view known, size_t &from, const std::string &rowTag, bool complete);

// Where the rows end: the sheetData end tag, the only one as no text holds
// a "<" (the last one, should there be more). npos when there is none.
size_t findSheetRowsEnd(std::string_view sheet, const SheetRowsStart &start);

// The cuts of the whole sheet, from start's rowsBegin to the rows' end; at
// least two when there is a start and an end. Markup declarations are not
// looked for: see holdsMarkupDeclaration().
std::vector<size_t> sheetCuts(std::string_view sheet, const SheetRowsStart &start);

// True when "<!" or "<?" (a comment, CDATA section, declaration or
// processing instruction) begins at an offset in [from, to) of text; in
// pieces on every core, 16 bytes at a time. The character after to is looked
// at when there is one.
bool holdsMarkupDeclaration(std::string_view text, size_t from, size_t to);
