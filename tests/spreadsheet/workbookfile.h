#pragma once
#include <QString>
#include <string>
#include <vector>

// Writes .xlsx workbooks for the tests through libxlsxwriter, the way other
// programs write them, with cell kinds the suite's own writer never makes.
struct WorkbookCell
{
    enum class Kind { Text, Number, Bool, Date, NumberFormula, TextFormula };
    int row;
    int column;
    Kind kind;
    std::string text; // Text: the text; formulas: the formula
    double number = 0.0; // Number, Bool (0 or 1), Date (a serial), formulas' cached number
    std::string cachedText = {}; // TextFormula: the cached text
};

struct WorkbookSheet
{
    std::string name;
    std::vector<WorkbookCell> cells; // in row order
};

// inlineTexts: texts stored in their cells rather than in the string table,
// as streaming writers store them. Stops the test on failure.
void writeWorkbook(const QString &path, const std::vector<WorkbookSheet> &sheets, bool inlineTexts = false);

inline WorkbookCell textCell(int row, int column, std::string text)
{
    return {row, column, WorkbookCell::Kind::Text, std::move(text)};
}

inline WorkbookCell numberCell(int row, int column, double value)
{
    return {row, column, WorkbookCell::Kind::Number, {}, value};
}
