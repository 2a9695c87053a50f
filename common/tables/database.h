#pragma once
#include "numberformat.h"
#include "table.h"
#include "textfile.h"

#include <QString>
#include <functional>
#include <optional>

// The suite's two table files.
//
// Data base file (.tsdb): line 1 the column count, line 2 the row count, then
// the non-empty cells one per line in column-major order. A line that reads
// as a number continues the current column; any other line (a column name)
// starts the next column at row 0. The first body line never advances.
//
// Single-column text file (.txt): every line is one cell of column 0.
//
// The readers build a new table: on failure nothing is returned and the
// caller's table is untouched. Messages name the file and, for a bad line,
// its number and text.

// Builds a table from a data base body with the cell rule above. Shared by
// the data base reader and the project reader, whose body has the same form.
class DataBaseBodyBuilder
{
public:
    // Adds the columns of the body (bodycolumns.h) after those added before.
    void addColumns(std::vector<Table::ColumnCells> &&columns);
    // The table, its dimensions the declared counts grown to hold every cell.
    Table take(size_t declaredColumns, size_t declaredRows);

private:
    Table m_table;
};

// Reads a file whose first headerLines lines are its own and whose other
// lines are a data base body, which goes into body (read on every core).
// readHeaderLine gets each header line with its number and returns an empty
// text to go on, or the message that stops the reading. Returns false, with error set, when the
// file cannot be read, a header line is refused or a column grows too large;
// headerLinesRead tells a short file's caller how many header lines it had.
using HeaderLineReader = std::function<QString(std::string_view line, size_t lineNumber)>;
bool readHeaderAndBody(const QString &path, size_t headerLines, const HeaderLineReader &readHeaderLine,
                       DataBaseBodyBuilder &body, size_t *headerLinesRead, QString *error);

// Cells outside the declared counts are kept and the table grows to hold
// them. A count that is not a whole number, is negative or exceeds 2^31
// stops the load.
std::optional<Table> LoadDataBase(const QString &path, QString *error);

// An empty file gives one empty cell.
std::optional<Table> LoadTextColumn(const QString &path, QString *error);

// Appends the table as data base lines: the two counts, then the body.
void appendDataBaseLines(const Table &table, textfile::Writer &writer);

// Appends the body alone: every cell that is not empty, column by column, a
// cell of blanks as it is. A line break inside a cell becomes a blank, so a
// cell never splits into two lines and shifts the columns after it.
void appendDataBaseBody(const Table &table, textfile::Writer &writer);

// Writes the table as a data base file under exactly the name given.
bool SaveDataBase(const Table &table, const QString &path, QString *error);

// Reads a declared count: optional blanks, digits, optional blanks; 0 to 2^31.
std::optional<size_t> parseCount(std::string_view text);
