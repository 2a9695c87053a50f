// The workbook readers on any bytes: a grid, or a message naming the file.
// Built once per container kind, each with its own seed corpus; the reader is
// chosen by the content, so every target reaches every reader.
#include "fuzzinput.h"
#include "spreadsheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = inputFile(data, size, TARVELO_FUZZ_EXTENSION);
    QString error;
    const std::optional<Table> grid = ExcelToGrid(path, &error);
    if (!grid) {
        requireNamesFile(error, path);
        return 0;
    }
    FUZZ_REQUIRE(grid->rowCount() >= 1 + kSpreadsheetExtraRows);
    FUZZ_REQUIRE(grid->storedColumns() <= grid->columnCount());
    for (size_t c = 0; c < grid->storedColumns(); ++c)
        FUZZ_REQUIRE(grid->storedRows(c) <= grid->rowCount() - kSpreadsheetExtraRows);
    return 0;
}
