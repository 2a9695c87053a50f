#pragma once
#include "table.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The cells of one worksheet as the spreadsheet readers deliver them: in any
// order, any cell possibly twice (the later one wins), each already turned
// into the grid's text. toGrid() lays them out as the grid of the used range.
//
// The readers' input comes from outside, so the collection is bounded by
// SheetLimits: past one of them add*() throws LimitError and limitMessage()
// says which bound was hit.
struct SheetLimits
{
    size_t cells = size_t(1) << 25;
    size_t textBytes = size_t(1) << 29;
    // A column keeps one entry per row up to its last cell, so a few cells
    // far down many columns cost more than their text; this bounds that.
    size_t gridRowSlots = size_t(1) << 28;
};

class SheetCells
{
public:
    explicit SheetCells(SheetLimits limits = {});
    const SheetLimits &limits() const { return m_limits; }

    // The largest worksheet of today's spreadsheet programs; a cell outside
    // it is a damaged file.
    static constexpr int64_t kMaxRows = 1048576;
    static constexpr int64_t kMaxColumns = 16384;

    struct LimitError : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    // Rows and columns count from 0. Empty text is not stored: an empty cell
    // is no part of the used range.
    void addText(int64_t row, int64_t column, std::string_view utf8);
    // The suite's general number format with the decimal comma. A value
    // outside the range of numbers (infinite, or not a number), which no
    // spreadsheet program stores but a damaged file may hold, reads as a
    // spreadsheet shows a number out of range: "#NUM!".
    void addNumber(int64_t row, int64_t column, double value);
    // "TRUE" or "FALSE".
    void addBool(int64_t row, int64_t column, bool value);
    // A date and time as its serial number: days since the workbook's origin
    // (1899-12-30 unless setOriginDate() says otherwise), the time as the
    // fraction of the day.
    void addDateTime(int64_t row, int64_t column, int year, int month, int day, int hour, int minute,
                     double second);
    void setOriginDate(int year, int month, int day);

    const QString &limitMessage() const { return m_limitMessage; }

    // An empty collection with these limits and this origin date, for the
    // cells of a part of the same sheet.
    SheetCells emptyLike() const;
    // The cells of parts of one sheet, each part's after the one's before,
    // as adding each of them in its order would give; the columns are copied
    // on every core. nullopt when together they go beyond a limit (adding
    // them one by one then says where). The parts are emptyLike() one
    // collection; parts is left empty.
    static std::optional<SheetCells> joined(std::vector<SheetCells> &&parts);

    // The grid of the used range A1 to the last row and column that hold a
    // cell: C columns and R + 2 rows (the two last rows empty); an empty sheet
    // gives the range A1, 1 column and 3 rows. Leaves this collection empty.
    Table toGrid();

private:
    struct Column
    {
        std::string bytes;
        std::vector<uint32_t> rows;
        std::vector<uint32_t> ends; // ends[i]: end of cell i's text in bytes
        uint32_t rowSlots = 0;      // last row + 1
        bool ascending = true;      // rows arrived in strictly rising order
    };

    [[noreturn]] void fail(const QString &message);

    SheetLimits m_limits;
    std::vector<Column> m_columns;
    size_t m_cellCount = 0;
    size_t m_textBytes = 0;
    size_t m_gridRowSlots = 0;
    uint32_t m_rowCount = 0; // last row that holds a cell + 1
    int64_t m_originJulianDay;
    QString m_limitMessage;
};

// "A1", "B3", "AA10": the cell's name in the A1 notation (row and column from 0).
QString cellName(uint32_t row, uint32_t column);
