/*
 * Exercises the phase portrait page inside a real main window: building at once or by animation,
 * locking the window meanwhile, pausing and aborting, failing on bad columns, the extra time
 * chart, zooming and the painted picture. PhaseFixture opens a table, sets the controls and
 * presses Construct; the tests then step the animation by calling Timer2Timer() themselves, so the
 * number of steps is exact. The state shared by most checks is the trajectory's point count and
 * the PhaseBuilt flag. After a run ends in any of these ways, windowUsable() and viewUsable() say
 * whether the controls came back.
 */
#include "graphpoints.h"
#include "numberformat.h"
#include "optionswindow.h"
#include "phaseview.h"
#include "portraitcharts.h"
#include "trajectorycurve.h"
#include "updown.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>
#include <qcustomplot.h>

namespace {

// The constructors decide what is open: nothing, a data base of ready columns, or a single column
// read from a text file.
struct PhaseFixture : WindowFixture
{
    // Opens no table, which is enough for tests that only change how the charts look.
    PhaseFixture() = default;
    explicit PhaseFixture(const QList<QStringList> &columns)
    {
        window->FormCreate({writeDataBase(QStringLiteral("run.tsdb"), columns)});
    }
    // A table read as text, so that a cell such as n/a reaches the parser.
    explicit PhaseFixture(const QStringList &textColumn)
    {
        // Every cell becomes a line of its own and the first is the column's name, so the third
        // number stands in row 4, as the error messages count it.
        QByteArray lines;
        for (const QString &cell : textColumn)
            lines += cell.toUtf8() + "\r\n";
        window->FormCreate({write(QStringLiteral("u.txt"), lines)});
    }
    PhaseView &view() { return window->phaseView(); }
    size_t points() { return view().trajectory()->pointCount(); }
    // RadioButton5 is the spline and RadioButton4 the least-squares smoothing.
    void choose(bool spline, bool animate)
    {
        find<QRadioButton>(spline ? "RadioButton5" : "RadioButton4")->setChecked(true);
        find<QCheckBox>("CheckBox2")->setChecked(animate);
    }
    void construct() { find<QPushButton>("Button5")->click(); }
    // Returns how many ticks the run took, or 0 if nothing is animating, so the same call also
    // serves constructions drawn at once. The cap stops a run that would not end.
    int runAnimation()
    {
        int ticks = 0;
        while (view().isAnimating() && ticks < 100000) {
            view().Timer2Timer();
            ++ticks;
        }
        return ticks;
    }
    QString text(const char *label) { return find<QLabel>(label)->text(); }
    // What a construction takes away, and what must come back when it ends.
    bool windowUsable()
    {
        // These are the construct buttons of all four tabs, since one construction blocks the
        // others as well.
        for (const char *button : {"consGraph", "Button5", "Button6", "Button9"}) {
            if (!find<QPushButton>(button)->isEnabled())
                return false;
        }
        return window->optionsWindow().languageGroup()->isEnabled();
    }
    bool viewUsable()
    {
        // The degree control belongs to least squares, so it should be enabled exactly when that
        // smoothing is chosen. The pause and abort buttons should be off whenever nothing runs.
        const bool lsm = find<QRadioButton>("RadioButton4")->isChecked();
        return find<QRadioButton>("RadioButton4")->isEnabled() && find<QRadioButton>("RadioButton5")->isEnabled()
            && find<QWidget>("UpDown3")->isEnabled() == lsm && find<QCheckBox>("CheckBox2")->isEnabled()
            && !find<QPushButton>("Button3")->isEnabled() && !find<QPushButton>("Button4")->isEnabled();
    }
    // More than the opposite of windowUsable(), which is false as soon as one button is off: here
    // every button must be off, along with the language choice, Undo and Redo.
    bool windowLocked()
    {
        for (const char *button : {"consGraph", "Button5", "Button6", "Button9"}) {
            if (find<QPushButton>(button)->isEnabled())
                return false;
        }
        return !window->optionsWindow().languageGroup()->isEnabled() && !action("UndoAction")->isEnabled()
            && !action("RedoAction")->isEnabled();
    }
};

double largestMagnitude(const TrajectoryCurve *line, bool vertical)
{
    // Starting at 0 makes an empty curve give 0, which fails a comparison with 1.
    double largest = 0;
    for (size_t k = 0; k < line->pointCount(); ++k)
        largest = std::max(largest, std::abs(vertical ? line->point(k).y() : line->point(k).x()));
    return largest;
}

} // namespace

class PhaseViewTest : public QObject
{
    Q_OBJECT
private slots:
    void constructs_data();
    void constructs();
    void animationLocksTheWindow_data();
    void animationLocksTheWindow();
    void pauseResumeAbort_data();
    void pauseResumeAbort();
    void failuresLeaveEverythingUsable_data();
    void failuresLeaveEverythingUsable();
    void typedTextNamingNoColumnBuildsNothing();
    void timeChart();
    void timeChartShownDuringAnimation();
    void lookFunctions();
    void zoomKeepsAxesAndNames();
    void openingAnotherTableClearsAndForgets();
    void openingAnotherTableAbortsAnimation();
    void fullScheduleKeepsItsConstructOff();
    void drawsWhatThePixelsShow();
};

// Least squares keeps 40 points and animates one per tick. The spline puts 50 points in each of
// the 39 gaps between samples and draws one gap per tick, hence 1,950 points in 39 ticks.
void PhaseViewTest::constructs_data()
{
    QTest::addColumn<bool>("spline");
    QTest::addColumn<bool>("animate");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("progressPeak"); // the progress bar's highest value: it counts the run's steps
    QTest::newRow("lsm at once") << false << false << "U-LSM" << 40 << 0 << 0;
    QTest::newRow("lsm animated") << false << true << "U-LSM" << 40 << 40 << 40;
    QTest::newRow("spline at once") << true << false << "U-Spline" << 39 * 50 << 0 << 0;
    QTest::newRow("spline animated") << true << true << "U-Spline" << 39 * 50 << 39 << 39;
}

void PhaseViewTest::constructs()
{
    QFETCH(bool, spline);
    QFETCH(bool, animate);
    QFETCH(QString, title);
    QFETCH(int, points);
    QFETCH(int, ticks);
    QFETCH(int, progressPeak);
    const QStringList column = signalColumn("U", 40);
    // Two columns are opened and the second is chosen, so a build that ignored the choice would
    // show up in the title and in PhaseColumn.
    PhaseFixture f({signalColumn("Time", 40), column});
    f.find<QComboBox>("ComboBox2")->setCurrentIndex(1);
    // The degree shown is recorded whatever the smoothing.
    f.window->findChild<UpDown *>("UpDown3")->step(-2);
    f.choose(spline, animate);
    QSignalSpy progress(f.find<QProgressBar>("ProgressBar2"), &QProgressBar::valueChanged);

    for (int round = 0; round < 2; ++round) { // a second build on the same column is titled alike
        f.construct();
        // For a construction drawn at once this is 0 ticks: the curve is complete when the click
        // returns.
        QCOMPARE(f.runAnimation(), ticks);
        QCOMPARE(f.points(), size_t(points));
        QCOMPARE(f.view().trajectory()->name(), title);
        QCOMPARE(f.text("Label2"), title);
        QCOMPARE(f.text("Label1"), "d(" + title + ")");
    }
    // Starts far below any sample, so a column of negative numbers works too. The loop begins at 1
    // because entry 0 is the column's name.
    double rawMax = -1e300;
    for (qsizetype i = 1; i < column.size(); ++i)
        rawMax = std::max(rawMax, *numberformat::parse(column[i]));
    // The label gives the largest number of the column itself, not of the smoothed or scaled
    // curve.
    QCOMPARE(f.text("Label32"), "U max= " + numberformat::format(rawMax));
    QCOMPARE(f.text("Label33"), QStringLiteral("d(U)"));
    // Each curve is scaled by its own largest magnitude into -1 ... 1.
    QCOMPARE(largestMagnitude(f.view().trajectory(), false), 1.0);
    // The vertical coordinate is the derivative, which is scaled separately from the signal.
    QCOMPARE(largestMagnitude(f.view().trajectory(), true), 1.0);

    // The bar is back at 0 when a run ends, so its highest value has to be taken from the recorded
    // signals. A build at once emits no change, which leaves the peak at 0.
    int peak = 0;
    for (const QList<QVariant> &change : progress)
        peak = std::max(peak, change.at(0).toInt());
    QCOMPARE(peak, progressPeak);
    QCOMPARE(f.find<QProgressBar>("ProgressBar2")->value(), 0);

    const SystemState &s = f.window->state();
    QVERIFY(s.PhaseBuilt);
    QCOMPARE(s.PhaseColumn, size_t(1));
    // The smoothing is recorded as 1 for least squares and 2 for the spline.
    QCOMPARE(s.PhaseSmoothing, spline ? 2 : 1);
    QCOMPARE(s.PhaseDegree, 5);
    QVERIFY(f.action("SaveProjectAction")->isEnabled());
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(f.windowUsable());
    QVERIFY(f.viewUsable());
}

void PhaseViewTest::animationLocksTheWindow_data()
{
    QTest::addColumn<bool>("spline");
    QTest::newRow("lsm") << false;
    QTest::newRow("spline") << true;
}

void PhaseViewTest::animationLocksTheWindow()
{
    QFETCH(bool, spline);
    PhaseFixture f({signalColumn("U", 30)});
    // A Schedule graph leaves Undo available; the animation takes it away for its length.
    f.find<QPushButton>("consGraph")->click();
    QVERIFY(f.action("UndoAction")->isEnabled());
    f.choose(spline, true);
    f.construct();
    QVERIFY(f.view().isAnimating());
    QCOMPARE(f.points(), size_t(0)); // nothing is drawn before the first tick
    // The flag is set as soon as the run starts, before any point is drawn, so an abort has to
    // clear it again.
    QVERIFY(f.window->state().PhaseBuilt);
    QVERIFY(f.windowLocked());
    QVERIFY(!f.find<QRadioButton>("RadioButton4")->isEnabled());
    QVERIFY(!f.find<QCheckBox>("CheckBox2")->isEnabled());
    // While a run is on, the pause and abort buttons are the ones that work, the reverse of the
    // idle state.
    QVERIFY(f.find<QPushButton>("Button3")->isEnabled());
    QVERIFY(f.find<QPushButton>("Button4")->isEnabled());
    // The spline replaces the 30 samples by 29 * 50 = 1,450 computed points before the first tick.
    if (spline)
        QCOMPARE(f.window->state().SampleCount, size_t(29 * 50));
    f.view().Timer2Timer();
    // One tick draws a whole gap of 50 points with the spline but a single point with least
    // squares.
    QCOMPARE(f.points(), size_t(spline ? 50 : 1));
    f.runAnimation();
    QVERIFY(f.windowUsable());
    QVERIFY(f.viewUsable());
    // Undo was taken away only for the length of the run, and the Schedule graph it applies to is
    // still there.
    QVERIFY(f.action("UndoAction")->isEnabled());
}

// The pause button's caption changes with its state, so both languages are tried to see that the
// right pair of words is used.
void PhaseViewTest::pauseResumeAbort_data()
{
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("paused");
    QTest::newRow("English") << "Stop" << "Start";
    QTest::newRow("Russian") << "Пауза" << "Возобн.";
}

void PhaseViewTest::pauseResumeAbort()
{
    QFETCH(QString, running);
    QFETCH(QString, paused);
    PhaseFixture f({signalColumn("U", 30)});
    auto *stop = f.find<QPushButton>("Button3");
    stop->setText(running); // as the language file leaves it
    auto *timer = f.find<QTimer>("Timer2");
    // Thirty samples take thirty ticks, so the single tick below leaves the run well short of its
    // end when it is paused and aborted.
    f.choose(false, true);
    f.construct();
    QVERIFY(timer->isActive());
    f.view().Timer2Timer();

    stop->click();
    QCOMPARE(stop->text(), paused);
    // Pausing stops the timer but keeps the run, so the next click can carry on with it.
    QVERIFY(!timer->isActive());
    stop->click();
    QCOMPARE(stop->text(), running);
    QVERIFY(timer->isActive());
    // Pauses once more, so that the abort comes while the button shows the paused caption and has
    // to put the running one back.
    stop->click();

    f.find<QPushButton>("Button4")->click();
    QCOMPARE(stop->text(), running);
    QVERIFY(!timer->isActive());
    QVERIFY(!f.view().isAnimating());
    QCOMPARE(f.points(), size_t(0));
    // An empty curve is named with a single space, not with an empty string.
    QCOMPARE(f.view().trajectory()->name(), QStringLiteral(" "));
    for (const char *label : {"Label1", "Label2", "Label32", "Label33"})
        QVERIFY(f.text(label).isEmpty());
    QVERIFY(!f.window->state().PhaseBuilt); // the portrait is gone, so a project does not save it
    QVERIFY(f.windowUsable());
    QVERIFY(f.viewUsable());
    f.view().Timer2Timer(); // a late tick draws nothing
    QCOMPARE(f.points(), size_t(0));
}

// Each row gives either a message or an error, and the other stays empty. Rows with animation
// check that a failure before the first tick leaves no run behind.
void PhaseViewTest::failuresLeaveEverythingUsable_data()
{
    QTest::addColumn<QStringList>("column");
    QTest::addColumn<bool>("spline");
    QTest::addColumn<bool>("animate");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("error");
    QTest::newRow("no number") << QStringList{"U", ""} << false << false << "There is no number in column!" << "";
    // The bad cell is the third sample and the names take row 1, so it is reported as row 4.
    QTest::newRow("not a number") << QStringList{"U", "1", "2", "n/a"} << false << false << ""
                                  << "'n/a' is not a valid floating point value\nColumn 1 \"U\", row 4 (the names being row 1).";
    QTest::newRow("not a number, animated") << QStringList{"U", "1", "n/a"} << true << true << ""
                                            << "'n/a' is not a valid floating point value\nColumn 1 \"U\", row 3 (the names being row 1).";
    // A spline needs at least one gap between samples, and a single number has none.
    QTest::newRow("one sample spline") << QStringList{"U", "5"} << true << true
                                       << "Too few numbers in column for a spline!" << "";
    // The degree is left as the window starts with it, and three samples are too few for it.
    QTest::newRow("degree too high") << QStringList{"U", "1", "2", "3"} << false << false
                                     << "Too few numbers in column for this degree!" << "";
}

void PhaseViewTest::failuresLeaveEverythingUsable()
{
    QFETCH(QStringList, column);
    QFETCH(bool, spline);
    QFETCH(bool, animate);
    QFETCH(QString, message);
    QFETCH(QString, error);
    PhaseFixture f(column);
    f.choose(spline, animate);
    f.construct();

    // Comparing whole lists also catches a second report or one sent to the wrong kind of dialog.
    QCOMPARE(f.dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(f.dialogs.errors, error.isEmpty() ? QStringList() : QStringList{error});
    QVERIFY(!f.view().isAnimating());
    QCOMPARE(f.points(), size_t(0));
    QVERIFY(!f.window->state().PhaseBuilt);
    QVERIFY(f.windowUsable());
    QVERIFY(f.viewUsable());
}

void PhaseViewTest::typedTextNamingNoColumnBuildsNothing()
{
    PhaseFixture f({signalColumn("U", 20)});
    auto *list = f.find<QComboBox>("ComboBox2");
    // Setting the edit text leaves the combo box's current index alone, so a construction that
    // went by the index would still build "U" here.
    list->setEditText(QStringLiteral("no such column"));
    f.construct();
    QVERIFY(f.dialogs.messages.isEmpty() && f.dialogs.errors.isEmpty());
    QCOMPARE(f.points(), size_t(0));
    QVERIFY(!f.window->state().PhaseBuilt);
    QVERIFY(f.windowUsable());
    QCOMPARE(list->count(), 1); // typing never adds an item
    // A typed name that matches an item builds that column.
    list->setEditText(QStringLiteral("U"));
    f.construct();
    QCOMPARE(f.points(), size_t(20));
}

// Checks the second chart in three respects: the page layout with and without it, the two curves
// drawn in it, and that it stays empty when a portrait is built while it is hidden.
void PhaseViewTest::timeChart()
{
    PhaseFixture f({signalColumn("U", 40)});
    f.view().setTimeChartVisible(true);
    QVERIFY(!f.find<QWidget>("Chart9")->isHidden());
    QVERIFY(!f.find<QWidget>("GroupBox10")->isHidden());
    f.view().layoutForTab(QSize(926, 591));
    QCOMPARE(f.find<QWidget>("Chart2")->geometry(), QRect(139, 0, 494, 394));
    // The time chart takes the bottom third over the full width: 591 / 3 = 197, which leaves 394
    // for the portrait above it.
    QCOMPARE(f.find<QWidget>("Chart9")->geometry(), QRect(0, 591 - 197, 926, 197));
    QCOMPARE(f.find<QWidget>("Label32")->x(), 139 + 494 + 20);
    QCOMPARE(f.find<QWidget>("GroupBox10")->x(), 139 + 494 + 10);

    f.construct();
    auto *chart = f.find<QCustomPlot>("Chart9");
    for (int series = 0; series < 2; ++series) {
        QCOMPARE(chart->graph(series)->dataCount(), 40);
        // The limits start crossed over, low at 1 and high at -1, so the curve has to reach both
        // ends for the checks to pass on its own points.
        double low = 1, high = -1;
        for (const QPointF &point : graphPoints(chart->graph(series))) {
            low = std::min(low, point.y());
            high = std::max(high, point.y());
        }
        // Each curve is mapped between its own extremes.
        QCOMPARE(low, -1.0);
        QCOMPARE(high, 1.0);
    }
    QCOMPARE(chart->graph(0)->objectName(), QStringLiteral("LineSeries32"));
    QCOMPARE(chart->graph(0)->pen().color(), QColor(Qt::red));
    QCOMPARE(chart->graph(1)->pen().color(), QColor(Qt::blue));
    // The time axis ends at the number of samples, here 40.
    QCOMPARE(chart->xAxis->range().upper, 40.0);

    f.view().setTimeChartVisible(false);
    QVERIFY(f.find<QWidget>("Chart9")->isHidden());
    QVERIFY(f.find<QWidget>("GroupBox10")->isHidden());
    f.view().layoutForTab(QSize(926, 591));
    // With the time chart hidden the portrait takes all the room right of the controls: 926 - 139
    // = 787 wide and the full 591 high.
    QCOMPARE(f.find<QWidget>("Chart2")->geometry(), QRect(139, 0, 787, 591));
    f.construct();
    QCOMPARE(chart->graph(0)->dataCount(), 0); // built while hidden: stays empty
}

void PhaseViewTest::timeChartShownDuringAnimation()
{
    PhaseFixture f({signalColumn("U", 30)});
    f.choose(false, true);
    f.construct();
    // Ten of the thirty points are drawn before the chart appears, so 30 - 10 = 20 remain for its
    // curves, while the portrait still gets all thirty.
    for (int tick = 0; tick < 10; ++tick)
        f.view().Timer2Timer();
    f.view().setTimeChartVisible(true);
    f.runAnimation();
    // The time curves start at the current point, drawn from x = 0.
    auto *chart = f.find<QCustomPlot>("Chart9");
    QCOMPARE(chart->graph(0)->dataCount(), 20);
    QCOMPARE(chart->graph(0)->dataMainKey(0), 0.0);
    QCOMPARE(f.points(), size_t(30));
}

void PhaseViewTest::lookFunctions()
{
    PhaseFixture f;
    // Counts what the view announces, to tell a click by the user from a change made by the
    // program.
    QSignalSpy mirrored(&f.view(), &PhaseView::fatPortraitBoxToggled);
    auto *fat = f.find<QCheckBox>("CheckBox4");
    fat->click();
    QCOMPARE(mirrored.size(), 1);
    QCOMPARE(mirrored.at(0).at(0).toBool(), true);
    // The click changes the pen as well as sending the signal.
    QCOMPARE(f.view().trajectory()->pen().width(), 2);
    // The Options window's side sets the box quietly and the width itself.
    f.view().charts().setFatPortraitBox(false);
    f.view().charts().setFatPortrait(false);
    QVERIFY(!fat->isChecked());
    // Still one signal: setting the box from the program is not announced, so the two windows do
    // not answer each other in circles.
    QCOMPARE(mirrored.size(), 1);
    QCOMPARE(f.view().trajectory()->pen().width(), 1);
    QCOMPARE(f.view().trajectory()->pen().color(), QColor(128, 0, 0));

    auto *chart = f.find<QCustomPlot>("Chart9");
    f.find<QCheckBox>("CheckBox6")->click();
    QCOMPARE(chart->graph(0)->pen().width(), 2);
    // For the two time curves one call sets both the pen and the box, unlike the portrait, where
    // they are set separately.
    f.view().charts().setFatBlueSchedule(true);
    QCOMPARE(chart->graph(1)->pen().width(), 2);
    QVERIFY(f.find<QCheckBox>("CheckBox7")->isChecked());
    f.view().charts().setFatRedSchedule(false);
    QCOMPARE(chart->graph(0)->pen().width(), 1);
    QVERIFY(!f.find<QCheckBox>("CheckBox6")->isChecked());

    auto *portrait = f.find<QCustomPlot>("Chart2");
    QVERIFY(!portrait->legend->visible());
    f.view().charts().setLegendVisible(true);
    QVERIFY(portrait->legend->visible());
}

void PhaseViewTest::zoomKeepsAxesAndNames()
{
    PhaseFixture f({signalColumn("U", 40)});
    // The window gets a fixed size and is really shown, because the drag below needs a chart with
    // real pixels.
    f.window->resize(1000, 700);
    f.window->show();
    f.window->pageControl().setCurrentWidget(&f.view());
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.construct();
    auto *chart = f.find<QCustomPlot>("Chart2");
    // Replotting lays the chart out, so that axisRect() gives the final rectangle when the drag is
    // placed.
    chart->replot();
    // The axes are drawn as the chart's first two items with two labels beside them, so all four
    // have to be visible.
    auto axesShown = [&] {
        return chart->item(0)->visible() && chart->item(1)->visible() && !f.find<QLabel>("Label1")->isHidden()
            && !f.find<QLabel>("Label2")->isHidden();
    };
    QVERIFY(axesShown());
    // The drag runs from 60 pixels before the centre to 40 past it, a square of 100 pixels inside
    // the plot.
    const QPoint from = chart->axisRect()->rect().center() - QPoint(60, 60);
    const QPoint to = from + QPoint(100, 100);
    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(chart, to);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
    // The full range is -1.01 to 1.01, or 2.02, so a size below 2.0 means that the zoom took
    // place.
    QVERIFY(chart->xAxis->range().size() < 2.0);
    QVERIFY(axesShown());
    QVERIFY(chart->xAxis->tickLabels() && chart->yAxis->tickLabels());
    // The next Construct undoes the zoom.
    f.construct();
    // The curve reaches from -1 to 1, and the unzoomed axis leaves 0.01 beyond it.
    QCOMPARE(chart->xAxis->range().lower, -1.01);
    QVERIFY(axesShown());
}

void PhaseViewTest::openingAnotherTableClearsAndForgets()
{
    PhaseFixture f({signalColumn("U", 40)});
    f.construct();
    QVERIFY(f.window->state().PhaseBuilt);
    // The answer is queued before the action is triggered, because the file dialog asks for it
    // during that call.
    f.dialogs.fileAnswers.append({f.writeDataBase(QStringLiteral("other.tsdb"), {signalColumn("V", 10)}),
                                  QStringLiteral("TARVELO system data base (*.tsdb)")});
    f.action("OpenAction")->trigger();
    QCOMPARE(f.points(), size_t(0));
    QCOMPARE(f.view().trajectory()->name(), QStringLiteral(" "));
    QVERIFY(f.text("Label1").isEmpty() && f.text("Label2").isEmpty());
    // A project saved now must not replay a portrait built on the old table.
    QVERIFY(!f.window->state().PhaseBuilt);
    // The pseudo-phase portrait's flag must be clear as well after the change of table.
    QVERIFY(!f.window->state().PseudoBuilt);
}

void PhaseViewTest::openingAnotherTableAbortsAnimation()
{
    PhaseFixture f({signalColumn("U", 40)});
    f.choose(true, true);
    f.construct();
    // One tick draws the first 50 points, so the change of table meets a run with part of its
    // curve on screen.
    f.view().Timer2Timer();
    f.dialogs.fileAnswers.append({f.writeDataBase(QStringLiteral("other.tsdb"), {signalColumn("V", 10)}),
                                  QStringLiteral("TARVELO system data base (*.tsdb)")});
    f.action("OpenAction")->trigger();
    QVERIFY(!f.view().isAnimating());
    // The timer must be stopped too; otherwise later ticks would go on against the new table.
    QVERIFY(!f.find<QTimer>("Timer2")->isActive());
    QCOMPARE(f.points(), size_t(0));
    QVERIFY(f.windowUsable());
    QVERIFY(f.viewUsable());
}

void PhaseViewTest::fullScheduleKeepsItsConstructOff()
{
    PhaseFixture f({signalColumn("U", 20)});
    // Six graphs fill the Schedule, after which its construct button is off for a reason of its
    // own.
    for (int graph = 0; graph < 6; ++graph)
        f.find<QPushButton>("consGraph")->click();
    QVERIFY(!f.find<QPushButton>("consGraph")->isEnabled());
    // A run can end by finishing or by being aborted, and either way gives the buttons back. Both
    // must leave the full Schedule's button off, which is why windowUsable() cannot be used here.
    for (const bool abort : {false, true}) {
        f.choose(false, true);
        f.construct();
        if (abort)
            f.find<QPushButton>("Button4")->click();
        else
            f.runAnimation();
        QVERIFY(!f.find<QPushButton>("consGraph")->isEnabled());
        QVERIFY(f.find<QPushButton>("Button5")->isEnabled());
        QVERIFY(f.find<QPushButton>("Button6")->isEnabled());
        QVERIFY(f.find<QPushButton>("Button9")->isEnabled());
    }
}

void PhaseViewTest::drawsWhatThePixelsShow()
{
    // With 400 samples the spline has 399 * 50 = 19,950 points, far more than the portrait has
    // room to show separately.
    PhaseFixture f({signalColumn("U", 400)});
    f.window->resize(1000, 700);
    f.window->show();
    f.window->pageControl().setCurrentWidget(&f.view());
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.choose(true, false);
    f.construct();
    // Paints at once, so the picture read below belongs to the curve just built.
    f.view().charts().replotNow();
    const TrajectoryCurve *line = f.view().trajectory();
    QCOMPARE(line->pointCount(), size_t(399 * 50));
    // The line is painted as a picture of the portrait's pixels.
    QCOMPARE(line->picture().size(), f.find<QCustomPlot>("Chart2")->axisRect()->rect().size());
    // Between the two bounds, more than 100 and fewer than 9,975 points, the line is clearly drawn
    // but most points that add nothing visible are left out.
    QVERIFY(line->drawnPointCount() > 100);
    QVERIFY(line->drawnPointCount() < line->pointCount() / 2);
    // Counts the pixels that have exactly the line's colour, to show that the thinned-out line
    // really reaches the picture.
    int lit = 0;
    for (int y = 0; y < line->picture().height(); ++y)
        for (int x = 0; x < line->picture().width(); ++x)
            lit += line->picture().pixel(x, y) == qRgb(128, 0, 0);
    QVERIFY(lit > 500);
}

QTEST_MAIN(PhaseViewTest)
#include "tst_phaseview.moc"
