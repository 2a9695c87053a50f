/*
 * Exports the curves of a page to a data base file and reads the file back with the program's own
 * loader, so that names and values are checked as a later user of the file would get them. The
 * first two tests call exportCurves() directly with small made-up curves; the others go through
 * ExportFixture, which constructs curves in the main window and triggers the export command.
 * Expected values come from the source column or from a separate call of smoothColumn(), never
 * from the chart, whose points are scaled for drawing.
 */
#include "backgroundwork.h"
#include "curveexport.h"
#include "database.h"
#include "fiveschedulesview.h"
#include "numberformat.h"
#include "phaseview.h"
#include "smoothedcolumn.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <cmath>

namespace {

const QString kDataBaseFilter = QStringLiteral("TARVELO system data base (*.tsdb)");

struct ExportFixture : WindowFixture
{
    explicit ExportFixture(const QList<QStringList> &columns)
    {
        window->FormCreate({writeDataBase(QStringLiteral("run.tsdb"), columns)});
    }
    void check(const char *radio) { find<QRadioButton>(radio)->setChecked(true); }
    // Exports the current page's curves and reads the file back as "Open data base" would.
    Table exported(int page)
    {
        // The command exports the page in front, so the page is chosen before the trigger. The
        // dialog's answer must be queued by then too, and the file is complete when trigger()
        // returns.
        window->pageControl().setCurrentIndex(page);
        const QString path = folder.filePath(QStringLiteral("curves.tsdb"));
        dialogs.fileAnswers.append({path, kDataBaseFilter});
        action("ExportCurvesAction")->trigger();
        QString error;
        const std::optional<Table> table = LoadDataBase(path, &error);
        // A function that returns a Table cannot use QVERIFY, which returns without a value, so a
        // file that does not load ends the whole program with the loader's message.
        if (!table)
            qFatal("%s", qPrintable(error));
        return *table;
    }
};

QStringList columnOf(const Table &table, size_t column)
{
    QStringList cells;
    // Row 0 is the column's name and storedRows() counts it, so a column of two values gives three
    // cells.
    for (size_t row = 0; row < table.storedRows(column); ++row)
        cells << table.cell(column, row);
    return cells;
}

// Values written in the suite's number format: equal to 15 significant digits.
void compareValues(const Table &table, size_t column, std::span<const double> expected)
{
    QCOMPARE(table.storedRows(column), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        const double value = *numberformat::parse(table.cell(column, i + 1));
        // The tolerance is relative above 1 and absolute below it: an expected 12,5 may be off by
        // 1,25e-13, an expected 0,5 by 1e-14. Values near zero would otherwise ask for more digits
        // than the text holds.
        QVERIFY2(std::abs(value - expected[i]) <= 1e-14 * std::max(1.0, std::abs(expected[i])),
                 qPrintable(QStringLiteral("row %1: %2, expected %3").arg(i + 1).arg(value).arg(expected[i])));
    }
}

} // namespace

class CurveExportTest : public QObject
{
    Q_OBJECT
private slots:
    void namesTheFileCanHold_data();
    void namesTheFileCanHold();
    void valueThatIsNotFiniteWritesNothing();
    void scheduleGraphsReadBackInTheirUnits();
    void portraitAndFiveSchedulesReadBack();
    void pageWithoutCurvesSaysSo();
    void writesBesideTheWindow();
};

void CurveExportTest::namesTheFileCanHold_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::newRow("a name as it is") << "d(Temp-S)" << "d(Temp-S)";
    // Without the apostrophe the name would look like one more value of the column before it.
    QTest::newRow("a name that reads as a number") << "2010" << "'2010";
    QTest::newRow("an empty name") << "" << "'";
    // Both characters of the line break together become one blank, not two.
    QTest::newRow("a line break becomes a blank") << "U\r\nV" << "U V";
}

void CurveExportTest::namesTheFileCanHold()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    QCOMPARE(exportedName(name), written);
    // Read back, the name starts a column of its own.
    FixtureFolder folder;
    const QString path = folder.filePath(QStringLiteral("n.tsdb"));
    const std::vector<double> values{1.5, -2};
    QString error;
    // The name under test heads the second column, after two numbers of A; a heading not
    // recognised as one would leave a single column. The functions refer to the local values,
    // which outlive the call.
    QVERIFY(exportCurves(path, {{QStringLiteral("A"), 2, [&](size_t i) { return values[i]; }},
                                {name, 2, [&](size_t i) { return values[i]; }}},
                         &error));
    const std::optional<Table> table = LoadDataBase(path, &error);
    QVERIFY(table);
    QCOMPARE(table->columnCount(), size_t(2));
    QCOMPARE(columnOf(*table, 1), (QStringList{written, "1,5", "-2"}));
}

void CurveExportTest::valueThatIsNotFiniteWritesNothing()
{
    FixtureFolder folder;
    // An older file stands at the path, with known bytes, to show that a refused export does not
    // touch it.
    const QString path = folder.write(QStringLiteral("old.tsdb"), "1\r\n1\r\nold\r\n");
    QString error;
    QVERIFY(!exportCurves(path, {{QStringLiteral("U"), 3, [](size_t i) { return i == 1 ? HUGE_VAL : 1.0; }}}, &error));
    // The infinite value has index 1, and the message counts rows from 1, hence row 2.
    QVERIFY(error.contains(path) && error.contains(QStringLiteral("row 2")));
    QCOMPARE(readTestFile(path), QByteArray("1\r\n1\r\nold\r\n"));
}

void CurveExportTest::scheduleGraphsReadBackInTheirUnits()
{
    // The largest absolute value is 12,5, so the graph is drawn from -0,48 to 1, while the export
    // must give back the text of the cells unchanged.
    const QStringList u{"U", "0", "3,5", "-6", "9", "12,5", "1", "2", "3", "4", "5"};
    ExportFixture f({u, signalColumn("V", 30)});
    f.check("RadioButton3");
    f.find<QPushButton>("consGraph")->click();
    f.check("RadioButton2");
    f.find<QCheckBox>("CheckBox5")->setChecked(true);
    // This list has no entry for an empty choice, so index 1 is V. The second construct adds a
    // graph beside the first, and the file gets one column for each, in the order they were drawn.
    f.find<QComboBox>("ComboBox1")->setCurrentIndex(1);
    f.find<QPushButton>("consGraph")->click();

    const Table table = f.exported(1);
    QCOMPARE(table.columnCount(), size_t(2));
    // Drawn divided by 12,5, written as the column's own numbers.
    QCOMPARE(columnOf(table, 0), u);
    QCOMPARE(table.cell(1, 0), QStringLiteral("d(V-S)"));
    SmoothingRequest spline;
    // The request has to be changed to the spline to match RadioButton2; left as it is, it smooths
    // by LSM, as the portrait test uses it.
    spline.smoothing = Smoothing::Spline;
    compareValues(table, 1, smoothColumn(f.window->table(), 1, spline).derivative());
    // The save asked for a data base file.
    QCOMPARE(f.dialogs.fileFilters.last(), kDataBaseFilter);
    QCOMPARE(f.dialogs.defaultSuffixes.last(), QStringLiteral("tsdb"));
}

void CurveExportTest::portraitAndFiveSchedulesReadBack()
{
    ExportFixture f({signalColumn("U", 40), QStringList{"W", "10", "12", "14", "16", "18"}});
    f.find<QPushButton>("Button5")->click();
    const Table portrait = f.exported(2);
    QCOMPARE(portrait.cell(0, 0), QStringLiteral("U-LSM"));
    QCOMPARE(portrait.cell(1, 0), QStringLiteral("d(U-LSM)"));
    const SmoothedColumn lsm = smoothColumn(f.window->table(), 0, SmoothingRequest());
    // The portrait is written as two columns, the smoothed values and then their derivative, both
    // in the column's units and not in the chart's -1 ... 1.
    compareValues(portrait, 0, lsm.values());
    compareValues(portrait, 1, lsm.derivative());

    // Index 0 is no column here, so 2 is W. ComboBox5 is left alone, and a schedule without a
    // column adds nothing to the file: one column is expected.
    f.window->findChild<QComboBox *>(QStringLiteral("ComboBox6"))->setCurrentIndex(2);
    f.check("RadioButton8");
    f.find<QPushButton>("Button9")->click();
    // Ends the animation, so that the export finds the drawing finished.
    f.find<QPushButton>("FinishButton9")->click();
    const Table five = f.exported(4);
    QCOMPARE(five.columnCount(), size_t(1));
    QCOMPARE(columnOf(five, 0), (QStringList{"W", "10", "12", "14", "16", "18"}));
}

void CurveExportTest::pageWithoutCurvesSaysSo()
{
    ExportFixture f({signalColumn("U", 10)});
    // Nothing was constructed, so the portrait's page is empty; the message has to come before any
    // question for a file name.
    f.window->pageControl().setCurrentIndex(2);
    f.action("ExportCurvesAction")->trigger();
    QCOMPARE(f.dialogs.messages, QStringList{QStringLiteral("This page shows no curve.")});
    QVERIFY(f.dialogs.fileCaptions.isEmpty());
    // The chart pop-up of the Schedule offers the export too.
    QVERIFY(f.find<QMenu>("PopupMenu1")->actions().contains(f.action("ExportCurvesAction")));
}

void CurveExportTest::writesBesideTheWindow()
{
    ExportFixture f({signalColumn("U", 10)});
    f.find<QPushButton>("consGraph")->click();
    auto *indicator = f.window->findChild<WorkIndicator *>(QStringLiteral("WorkIndicator"));
    // While the file is written the window shows the work, and what would start other work waits.
    bool shown = false;
    // Connected before exported(), since the work starts and ends within that call.
    const QMetaObject::Connection watching = QObject::connect(indicator, &WorkIndicator::workStarted, [&] {
        shown = true;
        QVERIFY(!f.action("OpenAction")->isEnabled());
    });
    f.exported(1);
    // The handler refers to the local flag, so it is taken off before the flag goes out of scope.
    QObject::disconnect(watching);
    QVERIFY(shown);
    // The command must come back once the file is written, not just be blocked meanwhile.
    QVERIFY(f.action("OpenAction")->isEnabled());
}

QTEST_MAIN(CurveExportTest)
#include "tst_curveexport.moc"
