/*
 * Builds pseudo phase portraits through the main window's own widgets and checks what comes out. A
 * fixture writes sample columns to a file and opens the window on it; the tests then pick columns
 * in two lists, choose a smoothing and click the construct button. The trajectory, the two time
 * series, the labels and the window's state are compared with values worked out from the column
 * lengths. An animated run has to be ticked to its end before its results can be compared, and
 * several tests close by checking that the controls are usable again.
 */
#include "numberformat.h"
#include "optionswindow.h"
#include "portraitcharts.h"
#include "pseudophaseview.h"
#include "trajectorycurve.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>
#include <qcustomplot.h>

namespace {

// Columns are passed as lists of cells with the name first. FormCreate receives the written file,
// so the window loads the data itself. Widgets are looked up by object name, which ties these
// tests to the names in the form. The default constructor loads no column here.
struct PseudoFixture : WindowFixture
{
    PseudoFixture() = default;
    explicit PseudoFixture(const QList<QStringList> &columns)
    {
        window->FormCreate({writeDataBase(QStringLiteral("run.tsdb"), columns)});
    }
    // Writes one text column as given, a cell per line. This lets a test include a cell that is
    // not a number, such as "n/a".
    explicit PseudoFixture(const QStringList &textColumn)
    {
        QByteArray lines;
        for (const QString &cell : textColumn)
            lines += cell.toUtf8() + "\r\n";
        window->FormCreate({write(QStringLiteral("u.txt"), lines)});
    }
    PseudoPhaseView &view() { return window->pseudoPhaseView(); }
    size_t points() { return view().trajectory()->pointCount(); }
    QCPGraph *timeSeries(int which) { return find<QCustomPlot>("Chart10")->graph(which); }
    void pick(int x, int y)
    {
        find<QComboBox>("ComboBox3")->setCurrentIndex(x);
        find<QComboBox>("ComboBox4")->setCurrentIndex(y);
    }
    void choose(bool spline, bool animate)
    {
        find<QRadioButton>(spline ? "RadioButton7" : "RadioButton6")->setChecked(true);
        find<QCheckBox>("CheckBox3")->setChecked(animate);
    }
    void construct() { find<QPushButton>("Button6")->click(); }
    // Ticks the animation by hand instead of waiting for Timer3 to fire, and returns how many
    // ticks it took. A run that was not animated gives 0, as isAnimating() is false from the
    // start. The limit of 100000 keeps a test from hanging if the animation never ends.
    int runAnimation()
    {
        int ticks = 0;
        while (view().isAnimating() && ticks < 100000) {
            view().Timer3Timer();
            ++ticks;
        }
        return ticks;
    }
    QString text(const char *label) { return find<QLabel>(label)->text(); }
    // Describes the window with no run in progress: what starts a construction is enabled, while
    // Button7 (abort) and Button8 (pause) are disabled. During an animation it must be false.
    bool everythingUsable()
    {
        for (const char *button : {"consGraph", "Button5", "Button6", "Button9"}) {
            if (!find<QPushButton>(button)->isEnabled())
                return false;
        }
        // UpDown1 goes with the LSM choice only. It must be enabled when RadioButton6 is checked
        // and disabled when it is not, so its state is compared with the button's.
        const bool lsm = find<QRadioButton>("RadioButton6")->isChecked();
        return window->optionsWindow().languageGroup()->isEnabled() && find<QRadioButton>("RadioButton6")->isEnabled()
            && find<QRadioButton>("RadioButton7")->isEnabled() && find<QWidget>("UpDown1")->isEnabled() == lsm
            && find<QCheckBox>("CheckBox3")->isEnabled() && !find<QPushButton>("Button7")->isEnabled()
            && !find<QPushButton>("Button8")->isEnabled();
    }
};

// The maximum as the labels are expected to write it, which is why it passes through the same
// number format. The search starts at index 1 because index 0 is the name. The other cells must be
// numbers, since each parse result is dereferenced directly.
QString maxText(const QStringList &column)
{
    double largest = -1e300;
    for (qsizetype i = 1; i < column.size(); ++i)
        largest = std::max(largest, *numberformat::parse(column[i]));
    return numberformat::format(largest);
}

// A column of n values of another smooth signal.
QStringList companionColumn(const QString &name, int n)
{
    QStringList column{name};
    // Rounding keeps three decimals: i = 0 gives 7000 / 1000 = 7, and i = 1 gives 6940.93, rounded
    // to 6941, so 6.941.
    for (int i = 0; i < n; ++i)
        column << numberformat::format(std::round(std::cos(i * 0.13) * 7000) / 1000);
    return column;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table whose rows the slot of the same name fetches.
class PseudoPhaseViewTest : public QObject
{
    Q_OBJECT
private slots:
    void constructs_data();
    void constructs();
    void sameColumnLiesOnTheDiagonal();
    void differentLengthsStopAtTheShorter_data();
    void differentLengthsStopAtTheShorter();
    void failuresLeaveEverythingUsable_data();
    void failuresLeaveEverythingUsable();
    void typedTextNamingNoColumnBuildsNothing();
    void pauseResumeAbort_data();
    void pauseResumeAbort();
    void clearingKeepsTheNames();
    void lookFunctions();
};

void PseudoPhaseViewTest::constructs_data()
{
    QTest::addColumn<bool>("spline");
    QTest::addColumn<bool>("animate");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("ticks");
    // LSM yields one point per value and draws one per tick: 30 points, 30 ticks. The spline
    // yields 50 points for each of the 29 intervals between 30 values, 1450 in all, and draws one
    // interval per tick. Rows without animation expect 0 ticks.
    QTest::newRow("lsm at once") << false << false << "-LSM" << 30 << 0;
    QTest::newRow("lsm animated") << false << true << "-LSM" << 30 << 30;
    QTest::newRow("spline at once") << true << false << "-Spline" << 29 * 50 << 0;
    QTest::newRow("spline animated") << true << true << "-Spline" << 29 * 50 << 29;
}

void PseudoPhaseViewTest::constructs()
{
    QFETCH(bool, spline);
    QFETCH(bool, animate);
    QFETCH(QString, suffix);
    QFETCH(int, points);
    QFETCH(int, ticks);
    const QStringList a = signalColumn("A", 30);
    const QStringList b = companionColumn("B", 30);
    PseudoFixture f({a, b});
    f.pick(0, 1);
    f.choose(spline, animate);
    f.view().setTimeChartVisible(true);
    // The spy is connected before the click so that it records the bar's changes from the start of
    // the run.
    QSignalSpy progress(f.find<QProgressBar>("ProgressBar3"), &QProgressBar::valueChanged);
    f.construct();
    // No tick has happened yet: the click alone must lock the controls and undo, and make the
    // abort button available.
    if (animate) {
        QVERIFY(!f.everythingUsable());
        QVERIFY(!f.action("UndoAction")->isEnabled());
        QVERIFY(f.find<QPushButton>("Button7")->isEnabled());
    }
    // This serves both kinds of row. An animated run is driven to its end before anything is
    // counted, and a run drawn at once shows here that it left no animation behind.
    QCOMPARE(f.runAnimation(), ticks);

    QCOMPARE(f.points(), size_t(points));
    // The trajectory's name puts the y column first and the x column in brackets. Label23 and
    // Label34 belong to x, Label22 and Label35 to y.
    QCOMPARE(f.view().trajectory()->name(), QStringLiteral("B (A)"));
    QCOMPARE(f.text("Label23"), "A" + suffix);
    QCOMPARE(f.text("Label22"), "B" + suffix);
    QCOMPARE(f.text("Label34"), "A max= " + maxText(a));
    QCOMPARE(f.text("Label35"), "B max= " + maxText(b));
    QCOMPARE(f.timeSeries(0)->dataCount(), points);
    QCOMPARE(f.timeSeries(1)->dataCount(), points);
    // The time axis counts drawn points, not column values, so the spline of 30 values ends at
    // 1450.
    QCOMPARE(f.find<QCustomPlot>("Chart10")->xAxis->range().upper, double(points));
    if (animate) {
        // One step per tick; the bar counts the run's steps, then goes back to 0.
        QCOMPARE(progress.last().at(0).toInt(), 0);
        QCOMPARE(progress.at(progress.size() - 2).at(0).toInt(), ticks);
        QCOMPARE(f.find<QProgressBar>("ProgressBar3")->maximum(), ticks);
    }

    const SystemState &s = f.window->state();
    QVERIFY(s.PseudoBuilt);
    QCOMPARE(s.PseudoXColumn, size_t(0));
    QCOMPARE(s.PseudoYColumn, size_t(1));
    // The state keeps the smoothing as a number, 1 for LSM and 2 for the spline. The test never
    // sets the degree, so 7 is the value the window starts with.
    QCOMPARE(s.PseudoSmoothing, spline ? 2 : 1);
    QCOMPARE(s.PseudoDegree, 7);
    QVERIFY(f.action("SaveProjectAction")->isEnabled());
    QVERIFY(f.everythingUsable());
}

// No column is picked: with a single one loaded, both lists are expected to stand on it. Every
// point must then have equal coordinates, and both time series must agree value by value.
void PseudoPhaseViewTest::sameColumnLiesOnTheDiagonal()
{
    PseudoFixture f({signalColumn("A", 50)});
    f.view().setTimeChartVisible(true);
    f.construct();
    QCOMPARE(f.points(), size_t(50));
    for (size_t k = 0; k < f.points(); ++k)
        QCOMPARE(f.view().trajectory()->point(k).x(), f.view().trajectory()->point(k).y());
    for (int i = 0; i < 50; ++i)
        QCOMPARE(f.timeSeries(0)->dataMainValue(i), f.timeSeries(1)->dataMainValue(i));
}

void PseudoPhaseViewTest::differentLengthsStopAtTheShorter_data()
{
    QTest::addColumn<int>("xLength");
    QTest::addColumn<int>("yLength");
    QTest::addColumn<bool>("spline");
    QTest::addColumn<bool>("animate");
    QTest::newRow("x shorter, lsm") << 12 << 40 << false << false;
    QTest::newRow("y shorter, lsm") << 40 << 12 << false << false;
    QTest::newRow("x shorter, spline animated") << 12 << 40 << true << true;
    QTest::newRow("y shorter, spline animated") << 40 << 12 << true << true;
}

void PseudoPhaseViewTest::differentLengthsStopAtTheShorter()
{
    QFETCH(int, xLength);
    QFETCH(int, yLength);
    QFETCH(bool, spline);
    QFETCH(bool, animate);
    PseudoFixture f({signalColumn("A", xLength), companionColumn("B", yLength)});
    f.pick(0, 1);
    f.choose(spline, animate);
    f.view().setTimeChartVisible(true);
    f.construct();
    f.runAnimation();
    // The portrait needs a value from both columns, so the shorter one decides. Lengths 12 and 40
    // give 12 points with LSM and 50 * 11 = 550 with the spline, whichever axis holds the shorter
    // column.
    const int shorter = std::min(xLength, yLength);
    const int points = spline ? 50 * (shorter - 1) : shorter;
    QCOMPARE(f.points(), size_t(points));
    QCOMPARE(f.timeSeries(0)->dataCount(), points);
    QCOMPARE(f.timeSeries(1)->dataCount(), points);
    QVERIFY(f.everythingUsable());
}

void PseudoPhaseViewTest::failuresLeaveEverythingUsable_data()
{
    QTest::addColumn<QList<QStringList>>("columns");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("message");
    const QString noNumber = QStringLiteral("There is no number in column!");
    // A list with nothing but the name stands for a column without numbers. Each axis gets a turn,
    // because either column can stop the construction.
    QTest::newRow("no number in x") << QList<QStringList>{{"A"}, signalColumn("B", 20)} << 0 << 1 << noNumber;
    QTest::newRow("no number in y") << QList<QStringList>{signalColumn("A", 20), {"B"}} << 0 << 1 << noNumber;
    QTest::newRow("y too short for the degree")
        << QList<QStringList>{signalColumn("A", 20), signalColumn("B", 3)} << 0 << 1
        << "Too few numbers in column for this degree!";
}

void PseudoPhaseViewTest::failuresLeaveEverythingUsable()
{
    QFETCH(QList<QStringList>, columns);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, message);
    PseudoFixture f(columns);
    f.pick(x, y);
    // LSM is chosen because the degree matters to it. Animation is requested so that isAnimating()
    // below would reveal a run that started in spite of the failure.
    f.choose(false, true);
    f.construct();
    // Comparing the whole list also proves that the message came once and that no other followed.
    QCOMPARE(f.dialogs.messages, QStringList{message});
    QVERIFY(!f.view().isAnimating());
    QCOMPARE(f.points(), size_t(0));
    QVERIFY(!f.window->state().PseudoBuilt);
    QVERIFY(f.everythingUsable());
}

void PseudoPhaseViewTest::typedTextNamingNoColumnBuildsNothing()
{
    // Each list gets a fresh fixture, so one holds the typed text while the other still names the
    // column. The click must then do nothing, without a message or an error.
    for (const char *list : {"ComboBox3", "ComboBox4"}) {
        PseudoFixture f({signalColumn("A", 20)});
        f.find<QComboBox>(list)->setEditText(QStringLiteral("typed"));
        f.construct();
        QVERIFY(f.dialogs.messages.isEmpty() && f.dialogs.errors.isEmpty());
        QCOMPARE(f.points(), size_t(0));
        QVERIFY(!f.window->state().PseudoBuilt);
        QVERIFY(f.everythingUsable());
    }
    // A cell that is not a number: the parser's error, and everything usable again.
    PseudoFixture f(QStringList{"A", "1", "2", "n/a"});
    f.construct();
    // Rows are counted with the name as row 1, so the third value is in row 4.
    QCOMPARE(f.dialogs.errors,
             QStringList{"'n/a' is not a valid floating point value\nColumn 1 \"A\", row 4 (the names being row 1)."});
    QVERIFY(!f.window->state().PseudoBuilt);
    QVERIFY(f.everythingUsable());
}

void PseudoPhaseViewTest::pauseResumeAbort_data()
{
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("paused");
    QTest::newRow("English") << "Stop" << "Start";
    QTest::newRow("Russian") << "Пауза" << "Возобн.";
}

void PseudoPhaseViewTest::pauseResumeAbort()
{
    QFETCH(QString, running);
    QFETCH(QString, paused);
    PseudoFixture f({signalColumn("A", 30), companionColumn("B", 30)});
    f.pick(0, 1);
    f.view().setTimeChartVisible(true);
    auto *stop = f.find<QPushButton>("Button8");
    // The caption is set directly instead of switching the window's language. Pausing and resuming
    // must then answer with the words of the same language.
    stop->setText(running);
    auto *timer = f.find<QTimer>("Timer3");
    f.choose(true, true);
    f.construct();
    // One tick draws the first spline interval, so the abort below has something to remove.
    f.view().Timer3Timer();
    stop->click();
    QCOMPARE(stop->text(), paused);
    QVERIFY(!timer->isActive());
    stop->click();
    QCOMPARE(stop->text(), running);
    QVERIFY(timer->isActive());
    // Pausing again makes the abort start from the paused state. It must also bring back the
    // running caption, or the next run would begin with the wrong word on the button.
    stop->click();
    f.find<QPushButton>("Button7")->click();

    QCOMPARE(stop->text(), running);
    QVERIFY(!timer->isActive());
    QCOMPARE(f.points(), size_t(0));
    QCOMPARE(f.timeSeries(0)->dataCount(), 0);
    QCOMPARE(f.view().trajectory()->name(), QStringLiteral(" "));
    for (const char *label : {"Label22", "Label23", "Label34", "Label35"})
        QVERIFY(f.text(label).isEmpty());
    QVERIFY(!f.window->state().PseudoBuilt); // the portrait is gone, so a project does not save it
    QVERIFY(f.everythingUsable());
}

// Unlike an abort, which empties the labels too, ClearC2C3 removes the curve but leaves the column
// names and maxima standing.
void PseudoPhaseViewTest::clearingKeepsTheNames()
{
    PseudoFixture f({signalColumn("A", 30), companionColumn("B", 30)});
    f.pick(0, 1);
    f.construct();
    f.window->ClearC2C3();
    QCOMPARE(f.points(), size_t(0));
    QCOMPARE(f.view().trajectory()->name(), QStringLiteral(" "));
    QCOMPARE(f.text("Label22"), QStringLiteral("B-LSM"));
    // The first six characters are exactly "A max=", which leaves the number out of the
    // comparison.
    QCOMPARE(f.text("Label34").left(6), QStringLiteral("A max="));
    QVERIFY(!f.window->state().PseudoBuilt);
}

void PseudoPhaseViewTest::lookFunctions()
{
    PseudoFixture f;
    QSignalSpy mirrored(&f.view(), &PseudoPhaseView::fatPortraitBoxToggled);
    f.find<QCheckBox>("CheckBox8")->click();
    QCOMPARE(mirrored.size(), 1);
    QCOMPARE(f.view().trajectory()->pen().width(), 2);
    QCOMPARE(f.view().trajectory()->pen().color(), QColor(64, 0, 0));
    // Setting the box from code must uncheck it without emitting the signal, hence the count of 1
    // below. Code that sets it in response to the signal therefore does not set off another one.
    f.view().charts().setFatPortraitBox(false);
    QVERIFY(!f.find<QCheckBox>("CheckBox8")->isChecked());
    QCOMPARE(mirrored.size(), 1);
    f.find<QCheckBox>("CheckBox10")->click();
    QCOMPARE(f.timeSeries(1)->pen().width(), 2);
    f.view().setTimeChartVisible(true);
    // isHidden() is asked because isVisible() would also be false whenever a parent window is not
    // shown.
    QVERIFY(!f.find<QWidget>("Chart10")->isHidden() && !f.find<QWidget>("GroupBox11")->isHidden());
    f.view().charts().setLegendVisible(true);
    QVERIFY(f.find<QCustomPlot>("Chart3")->legend->visible());
}

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// after it.
QTEST_MAIN(PseudoPhaseViewTest)
#include "tst_pseudophaseview.moc"
