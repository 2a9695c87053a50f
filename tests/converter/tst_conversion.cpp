/*
 * Calls the conversion functions directly and checks the rules they apply to a target's name, to
 * cells bound for a data base file, and to the error they report. The name functions are checked
 * as text alone, with no file made. Other tests build a small Table and clean it in memory,
 * convert it into a temporary folder and read the file back, or aim at a folder that doesn't exist
 * to force a failure. Cells are addressed as column, then row.
 */
#include "conversion.h"

#include "database.h"
#include "textfile.h"

#include <QTemporaryDir>
#include <QTest>

class ConversionTest : public QObject
{
    Q_OBJECT
private slots:
    void dataBaseTargetName_data();
    void dataBaseTargetName();
    void workbookTargetName_data();
    void workbookTargetName();
    void delimitedTargetName_data();
    void delimitedTargetName();
    void cleanUp_data();
    void cleanUp();
    void dataBaseFileSkipsCellsThatCleanToNothing();
    void blankNameKeepsItsColumn();
    void failureSaysConvertingFailedWithFileAndReason_data();
    void failureSaysConvertingFailedWithFileAndReason();
};

void ConversionTest::dataBaseTargetName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");

    // A name that already ends in .tsdb or .TSDB is kept, the workbook and CSV extensions are
    // replaced, and another one such as .txt counts as part of the name and stays.
    QTest::newRow("no extension") << "/data/out" << "/data/out.tsdb";
    QTest::newRow("already .tsdb: no second one") << "/data/out.tsdb" << "/data/out.tsdb";
    QTest::newRow("already .TSDB") << "/data/out.TSDB" << "/data/out.TSDB";
    QTest::newRow("workbook extension replaced") << "/data/out.xlsx" << "/data/out.tsdb";
    QTest::newRow(".XLS replaced") << "/data/out.XLS" << "/data/out.tsdb";
    QTest::newRow("another extension is kept") << "/data/out.txt" << "/data/out.txt.tsdb";
    QTest::newRow("CSV extension replaced") << "/data/out.CSV" << "/data/out.tsdb";
    // Only the last part of the path counts, so .tsdb on a folder does not stop the extension from
    // being added.
    QTest::newRow("point in the folder") << "/data.tsdb/out" << "/data.tsdb/out.tsdb";
}

void ConversionTest::dataBaseTargetName()
{
    QFETCH(QString, name);
    QFETCH(QString, target);
    // The :: is needed because the test slot of the same name hides the free function inside the
    // class; the other two name tests do the same.
    QCOMPARE(::dataBaseTargetName(name), target);
}

void ConversionTest::workbookTargetName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");

    QTest::newRow("no extension") << "out" << "out.xlsx";
    QTest::newRow(".xls becomes .xlsx") << "out.xls" << "out.xlsx";
    QTest::newRow(".XLS becomes .xlsx") << "out.XLS" << "out.xlsx";
    QTest::newRow(".xlsx stays") << "out.xlsx" << "out.xlsx";
    // Unlike a data base name, where .TSDB is kept, a workbook name comes out with .xlsx in lower
    // case.
    QTest::newRow(".Xlsx is normalised") << "out.Xlsx" << "out.xlsx";
    QTest::newRow("only the final extension") << "out.xls.xls" << "out.xls.xlsx";
    QTest::newRow("data base extension replaced") << "out.tsdb" << "out.xlsx";
    QTest::newRow("CSV extension replaced") << "out.csv" << "out.xlsx";
    QTest::newRow("another extension is kept") << "out.txt" << "out.txt.xlsx";
}

void ConversionTest::workbookTargetName()
{
    QFETCH(QString, name);
    QFETCH(QString, target);
    QCOMPARE(::workbookTargetName(name), target);
}

void ConversionTest::delimitedTargetName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");

    QTest::newRow("no extension") << "out" << "out.csv";
    QTest::newRow("already .csv") << "out.csv" << "out.csv";
    QTest::newRow("already .CSV") << "out.CSV" << "out.CSV";
    QTest::newRow("data base extension replaced") << "out.tsdb" << "out.csv";
    QTest::newRow("workbook extension replaced") << "out.xlsx" << "out.csv";
    QTest::newRow("a .tsv is another extension") << "out.tsv" << "out.tsv.csv";
}

void ConversionTest::delimitedTargetName()
{
    QFETCH(QString, name);
    QFETCH(QString, target);
    QCOMPARE(::delimitedTargetName(name), target);
}

void ConversionTest::cleanUp_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("cleaned");

    QTest::newRow("decimal point") << "1.5" << "1,5";
    QTest::newRow("blanks inside a name") << "Time, s" << "Time,s";
    QTest::newRow("tab and blanks around") << "\t 2 " << "2";
    QTest::newRow("line break counts as a blank") << "line\r\nbreak" << "linebreak";
    QTest::newRow("blanks only") << "   " << "";
    QTest::newRow("Cyrillic kept") << QStringLiteral("Ток, А") << QStringLiteral("Ток,А");
}

void ConversionTest::cleanUp()
{
    QFETCH(QString, cell);
    QFETCH(QString, cleaned);

    Table table;
    // The cell is at row 2, away from row 0 where names follow another rule: a blank name is kept,
    // while a blank cell here is expected to become empty. The size must stay 2 columns by 3 rows
    // even then.
    table.setCell(1, 2, cell);
    const Table result = cleanedForDataBase(table);
    QCOMPARE(result.cell(1, 2), cleaned);
    QCOMPARE(result.columnCount(), table.columnCount());
    QCOMPARE(result.rowCount(), table.rowCount());
}

void ConversionTest::dataBaseFileSkipsCellsThatCleanToNothing()
{
    // A blank-only cell written as an empty line would start a column when
    // the file is read; it is left out like an empty cell.
    QTemporaryDir dir;
    Table table;
    table.setCell(0, 0, QStringLiteral("U"));
    table.setCell(0, 1, QStringLiteral("   "));
    table.setCell(0, 2, QStringLiteral("1.5"));
    table.setCell(1, 0, QStringLiteral("a\nb"));
    // Column U loses its blank cell, so 1,5 directly follows the name in the file although the row
    // count in the second line is still 3. The line break inside the second column's name has to
    // go as well, as it would split the name over two lines.
    const Conversion conversion = convertToDataBase(table, dir.filePath("out"));
    QVERIFY2(conversion.ok(), qPrintable(conversion.error));
    QCOMPARE(conversion.written, dir.filePath("out.tsdb"));
    QString error;
    QCOMPARE(textfile::readLines(conversion.written, &error), (QStringList{"2", "3", "U", "1,5", "ab"}));
}

void ConversionTest::blankNameKeepsItsColumn()
{
    // Cleaned to nothing, the name " " would leave no line, and 5 and 6 would
    // be read as values of column A.
    QTemporaryDir dir;
    Table table;
    // The first element is spelled as std::pair so that the list's element type can be deduced;
    // the bare braces after it are converted to that type.
    for (const auto &[column, cells] : {std::pair{0, QStringList{"A", "1", "2"}}, {1, QStringList{" ", "5", "6"}},
                                        {2, QStringList{"\t", "7"}}}) {
        for (qsizetype row = 0; row < cells.size(); ++row)
            table.setCell(size_t(column), size_t(row), cells[row]);
    }
    const Conversion conversion = convertToDataBase(table, dir.filePath("blank names"));
    QVERIFY2(conversion.ok(), qPrintable(conversion.error));
    QString error;
    const std::optional<Table> loaded = LoadDataBase(conversion.written, &error);
    QVERIFY2(loaded, qPrintable(error));
    QCOMPARE(loaded->columnCount(), size_t(3));
    // Column A has its name and two values; with 5 and 6 read into it there would be more than
    // three rows.
    QCOMPARE(loaded->storedRows(0), size_t(3));
    QCOMPARE(loaded->cell(1, 0), QStringLiteral(" "));
    QCOMPARE(loaded->cell(1, 2), QStringLiteral("6"));
    QCOMPARE(loaded->cell(2, 0), QStringLiteral("\t"));
    QCOMPARE(loaded->cell(2, 1), QStringLiteral("7"));
}

void ConversionTest::failureSaysConvertingFailedWithFileAndReason_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("data base") << "tsdb";
    QTest::newRow("workbook") << "xlsx";
    QTest::newRow("CSV") << "csv";
}

void ConversionTest::failureSaysConvertingFailedWithFileAndReason()
{
    QFETCH(QString, format);

    QTemporaryDir dir;
    // The folder is never created, so each of the three formats fails when saving. The name has no
    // extension, which makes the reported target simply the name with a point and the format.
    const QString name = dir.filePath("missing folder/out");
    Table table;
    table.setCell(0, 0, QStringLiteral("x"));
    const Conversion conversion = format == "xlsx" ? convertToWorkbook(table, name)
                                : format == "csv"  ? convertToDelimited(table, name, delimited::CsvStyle::DecimalComma)
                                                   : convertToDataBase(table, name);
    QVERIFY(!conversion.ok());
    QVERIFY(conversion.written.isEmpty());
    const QString target = name + "." + format;
    QVERIFY2(conversion.error.startsWith(QStringLiteral("Converting failed: Cannot save file \"%1\". ").arg(target)),
             qPrintable(conversion.error));
    // The prefix alone is not enough: a longer text shows that a reason follows the file name.
    QVERIFY2(conversion.error.size() > QStringLiteral("Converting failed: Cannot save file \"%1\". ").arg(target).size(),
             "the reason is missing");
}

QTEST_GUILESS_MAIN(ConversionTest)
#include "tst_conversion.moc"
