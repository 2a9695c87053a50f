// LoadDataBase on any bytes, then what the program does next with a loaded
// table: every column extracted as numbers, and the table saved and read back.
#include "columnextract.h"
#include "database.h"
#include "fuzzinput.h"
#include "sametable.h"

namespace {

std::optional<Table> saveAndLoad(const Table &table, const QString &path)
{
    QString error;
    FUZZ_REQUIRE(SaveDataBase(table, path, &error));
    std::optional<Table> loaded = LoadDataBase(path, &error);
    FUZZ_REQUIRE(loaded.has_value());
    FUZZ_REQUIRE(loaded->columnCount() >= table.columnCount() && loaded->rowCount() >= table.rowCount());
    return loaded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = inputFile(data, size, ".tsdb");
    QString error;
    const std::optional<Table> table = LoadDataBase(path, &error);
    if (!table) {
        requireNamesFile(error, path);
        return 0;
    }
    FUZZ_REQUIRE(table->columnCount() >= 1 && table->rowCount() >= 1);
    FUZZ_REQUIRE(table->storedColumns() <= table->columnCount());
    for (size_t c = 0; c < table->storedColumns(); ++c) {
        FUZZ_REQUIRE(table->storedRows(c) <= table->rowCount());
        const ColumnExtraction column = CM(*table, std::ptrdiff_t(c));
        FUZZ_REQUIRE(column.status != ColumnExtraction::Status::NoColumn);
        FUZZ_REQUIRE(column.status == ColumnExtraction::Status::Ok || !column.message.isEmpty());
    }

    // Saving drops empty cells, so the first read-back may differ from the
    // file; from then on a save and a load give the same table again.
    const std::optional<Table> once = saveAndLoad(*table, path);
    const std::optional<Table> twice = saveAndLoad(*once, path);
    FUZZ_REQUIRE(sameTable(*once, *twice));
    return 0;
}
