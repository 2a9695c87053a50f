#pragma once
#include "decimalstyle.h"
#include "table.h"
#include "textfile.h"

#include <QString>
#include <optional>

// Reading delimited text tables: CSV, TSV and their semicolon and bar kin, as
// instruments and spreadsheet programs write them.
//
//     Logger X-200, serial 1234          <- lines before the header that do not
//     Started;2024-05-02 10:00              have the table's field count: skipped
//     Time;U;I                           <- the header: row 0, the column names
//     s;V;mA                             <- a row without a number under the
//     0;1,25;-3                             header: units, joined as "Time, s"
//     0,5;1,5                            <- a short row leaves empty cells
//
// The text is decoded as every text file of the suite (textfile.h): UTF-8 with
// or without a byte-order mark, UTF-16 with one, otherwise Windows-1251; CR,
// LF and CR LF end lines. Quoting is that of RFC 4180 (recordsplitter.h).
//
// Detection, from the first 64 KiB (each choice can be named instead):
// - the delimiter is the one of tab, ';', '|' and ',' that gives the most
//   records one field count of at least 2, the earlier in that list on a tie
//   (so "1,5;2,5" is two fields). Without such a delimiter every line is one
//   field.
// - the table's field count is the count that most records have (the larger
//   on a tie); the header is the first record with that count.
// - the decimal separator is the point when more fields read as numbers with a
//   point than with a comma, otherwise the comma. Thousands separators are
//   never guessed: "1 000" and "1.000,5" are texts.
// - a header whose fields are all numbers is no header: it is the first row
//   of values, and the columns are named "Column 1", "Column 2", ...
//
// Cells hold text, as in every table of the suite, and numbers are held in
// the suite's own text: a number written with a decimal point is stored with
// a comma in its place ("-12.345" -> "-12,345"; its digits as written), every
// other field exactly as read (unquoted). So the grid shows one convention
// for every file, CM and the data base and workbook writers take the cells as
// the numbers they are, and the delimited writer puts the file's separator
// back. A field that is not a number in the file's style keeps its text: in a
// file with the decimal point a "1,5" is a text, which CM (taking every comma
// for a decimal one) and the writer then take for the number 1,5.
//
// Rows longer than the header add columns (unnamed); empty lines after the
// header are left out. The table's info says what was skipped or made up.
namespace delimited {

struct ReadOptions
{
    char delimiter = 0; // ',', ';', '\t' or '|'; 0: found from the file
    DecimalSeparator decimal = DecimalSeparator::Detect;
    // A line that reads whole as one of the suite's numbers ("0,5") counts as
    // one field when the delimiter is found: the suite's one-column text files
    // write their values so, and "0,5" would otherwise be two fields. Off, a
    // file of integer pairs ("12,5") has two columns.
    bool numberLineIsOneField = false;
};

// How a file is laid out: what detection found, or was told.
struct Layout
{
    char delimiter = 0;                                 // 0: one field per line
    DecimalSeparator decimal = DecimalSeparator::Comma; // Comma or Point
    size_t fieldCount = 0;  // the header's fields; 0 when the file holds no record
    size_t headerLine = 0;  // the line the header begins on, from 1; 0 when no record
    bool headerHoldsNames = true; // false: the header line is the first row of values
};

struct DelimitedTable
{
    Table table;
    Layout layout;
    size_t skippedLines = 0; // lines 1 ... skippedLines come before the header
    size_t unitsLine = 0;    // the line of the units joined to the names; 0 when none
    size_t emptyLines = 0;   // empty lines after the header, left out
    QString info;            // a sentence for each of the above but the units; empty when none applies
};

// The layout from the start of an open source and the options. Fails, with
// the source's message naming the file and the line, only for a line longer
// than textfile::kMaxLineBytes.
std::optional<Layout> detectLayout(textfile::TextSource &source, const ReadOptions &options, QString *error);

// Reads the whole open source with a layout from detectLayout(). On failure
// nothing is returned and error names the file, the line and the field: a
// quoted field without its closing quote, text after a closing quote, a
// record longer than textfile::kMaxLineBytes or a column of more than
// Table::kMaxColumnBytes. An empty file gives one empty cell.
std::optional<DelimitedTable> readDelimited(textfile::TextSource &source, const QString &path, const Layout &layout,
                                            QString *error);

// Opens, detects and reads.
std::optional<DelimitedTable> readDelimitedFile(const QString &path, const ReadOptions &options, QString *error);

} // namespace delimited
