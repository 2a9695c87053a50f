/*
 * Drives the schedule tab through its real controls: a fixture opens a data base file, sets the
 * smoothing choices and presses consGraph, and the tests then read the graphs, the enabled state
 * of the actions and the project log. SeriesSlot and ProjectLog in the window's state have to stay
 * in step with the drawn graphs through construction, undo, redo, clear and abort. Animations are
 * not waited for: the tests call Timer1Timer themselves, which makes the number of ticks exact.
 * Columns that cannot be drawn get a data-driven test of their own.
 */
#include "graphpoints.h"
#include "optionswindow.h"
#include "pyramidgraph.h"
#include "scheduleview.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <qcustomplot.h>

namespace {

// Opens the given columns as run.tsdb while the window starts up. Each inner list is one column,
// its name first and its cells after it, so {"U", "1", "3", "2"} has three samples.
struct ScheduleFixture : WindowFixture
{
    explicit ScheduleFixture(const QList<QStringList> &columns)
    {
        window->FormCreate({writeDataBase(QStringLiteral("run.tsdb"), columns)});
    }
    ScheduleView &view() { return window->scheduleView(); }
    // Sets all three controls on every call, so leaving out the flags also clears a derivative or
    // animation tick left by an earlier choice.
    void choose(const char *radio, bool derivative = false, bool animate = false)
    {
        find<QRadioButton>(radio)->setChecked(true);
        find<QCheckBox>("CheckBox5")->setChecked(derivative);
        find<QCheckBox>("CheckBox1")->setChecked(animate);
    }
    void construct() { find<QPushButton>("consGraph")->click(); }
    // Counts the points drawn, which for a spline is far more than the number of samples.
    int points(int slot) { return view().series(slot)->dataCount(); }
    // Drives the animation tick by tick until it ends; returns the ticks.
    int runAnimation(QStringList *readOuts = nullptr)
    {
        int ticks = 0;
        // The limit turns an animation that never ends into a wrong tick count, so the test fails
        // instead of hanging.
        while (view().isAnimating() && ticks < 100000) {
            view().Timer1Timer();
            if (readOuts)
                readOuts->append(find<QLabel>("Label5")->text());
            ++ticks;
        }
        return ticks;
    }
    // Checks more than that everything is enabled: UpDown2 has to be enabled exactly when
    // RadioButton1 is chosen, and CheckBox5 exactly when RadioButton3 is not. With RadioButton2
    // chosen, UpDown2 must be disabled and CheckBox5 enabled.
    bool controlsUsable()
    {
        const bool lsm = find<QRadioButton>("RadioButton1")->isChecked();
        const bool raw = find<QRadioButton>("RadioButton3")->isChecked();
        return find<QRadioButton>("RadioButton1")->isEnabled() && find<QRadioButton>("RadioButton3")->isEnabled()
            && find<QWidget>("UpDown2")->isEnabled() == lsm && find<QCheckBox>("CheckBox5")->isEnabled() == !raw
            && window->optionsWindow().languageGroup()->isEnabled() && find<QPushButton>("consGraph")->isEnabled();
    }
};

} // namespace

class ScheduleViewTest : public QObject
{
    Q_OBJECT
private slots:
    void smoothings_data();
    void smoothings();
    void animationOfTenSamples();
    void splineOfThreeSamples();
    void sixSlotsThenFull();
    void undoRedoClear();
    void abortRemovesPartialGraph();
    void pauseAndResumeCaptions_data();
    void pauseAndResumeCaptions();
    void failuresLeaveControlsUsable_data();
    void failuresLeaveControlsUsable();
    void openingTableAbortsAnimation();
};

void ScheduleViewTest::smoothings_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("derivative");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("code");
    QTest::newRow("raw") << "RadioButton3" << false << "Temp" << 40 << "1";
    QTest::newRow("lsm") << "RadioButton1" << false << "Temp-L" << 40 << "2";
    QTest::newRow("lsm derivative") << "RadioButton1" << true << "d(Temp-L)" << 40 << "2";
    // A spline is drawn with 50 points for each interval between neighbouring samples. 40 samples
    // have 39 intervals, which gives 1950 points.
    QTest::newRow("spline") << "RadioButton2" << false << "Temp-S" << 39 * 50 << "3";
    QTest::newRow("spline derivative") << "RadioButton2" << true << "d(Temp-S)" << 39 * 50 << "3";
}

void ScheduleViewTest::smoothings()
{
    QFETCH(QString, radio);
    QFETCH(bool, derivative);
    QFETCH(QString, title);
    QFETCH(int, points);
    QFETCH(QString, code);
    ScheduleFixture f({signalColumn("Time", 40), signalColumn("Temp", 40)});
    // Picks the second column, so neither the title nor the column index in the log can come from
    // the first one.
    f.find<QComboBox>("ComboBox1")->setCurrentIndex(1);
    f.choose(radio.toLatin1().constData(), derivative);
    f.construct();

    QCOMPARE(f.points(0), points);
    QCOMPARE(f.view().series(0)->name(), title);
    QCOMPARE(f.window->state().SeriesSlot, 1);
    // One construction adds four log entries: the column's index, the code of the smoothing, the
    // derivative flag and a 7 that is the same in all these cases. A derivative does not change
    // the smoothing's code.
    QCOMPARE(f.window->state().ProjectLog,
             (QStringList{"1", code, derivative ? "1" : "0", "7"}));
    // Scaled by the curve's largest magnitude: the graph touches +-1 and no more.
    double largest = 0;
    for (const QPointF &point : graphPoints(f.view().series(0)))
        largest = std::max(largest, std::abs(point.y()));
    QCOMPARE(largest, 1.0);
    QVERIFY(f.action("UndoAction")->isEnabled());
    QVERIFY(f.action("ClearAction")->isEnabled());
    QVERIFY(f.action("SaveProjectAction")->isEnabled());
    QVERIFY(f.controlsUsable());
}

void ScheduleViewTest::animationOfTenSamples()
{
    ScheduleFixture f({signalColumn("U", 10)});
    f.choose("RadioButton3", false, true);
    f.construct();
    // Before the first tick the label already shows the final time. The ticks then count up to it
    // from 0 s.
    QCOMPARE(f.find<QLabel>("Label5")->text(), QStringLiteral("T= 4 s."));
    // Undo and Button5 are locked while the animation runs and abort is open. Undo and Button5
    // come back after the last tick.
    QVERIFY(!f.action("UndoAction")->isEnabled());
    QVERIFY(!f.find<QPushButton>("Button5")->isEnabled());
    QVERIFY(f.action("AbortAction")->isEnabled());

    QStringList readOuts;
    // A raw curve grows by one sample per tick, so ten samples take ten ticks.
    QCOMPARE(f.runAnimation(&readOuts), 10);
    QCOMPARE(readOuts.first(), QStringLiteral("T= 0 s."));
    QCOMPARE(readOuts.last(), QStringLiteral("T= 4 s."));
    QCOMPARE(f.points(0), 10);
    QCOMPARE(f.view().series(0)->dataMainKey(9), 1.0);
    // Keys spread the samples evenly over 0 to 1, as index divided by count minus one: with ten
    // samples, number 1 lies at 1/9 and number 9 at 1.0.
    QCOMPARE(f.view().series(0)->dataMainKey(1), 1.0 / 9);
    QVERIFY(f.action("UndoAction")->isEnabled());
    QVERIFY(f.action("RedoAction")->isEnabled());
    QVERIFY(f.find<QPushButton>("Button5")->isEnabled());
    QVERIFY(f.controlsUsable());
}

void ScheduleViewTest::splineOfThreeSamples()
{
    ScheduleFixture f({{"U", "1", "3", "2"}});
    f.choose("RadioButton2");
    f.construct();
    QCOMPARE(f.points(0), 100);
    QCOMPARE(f.view().series(0)->dataMainKey(0), 0.0);
    // Three samples make two intervals of 50 points, 0.01 apart. The right end of the last
    // interval is not drawn, so the keys stop at 0.99 and do not reach 1.0.
    QCOMPARE(f.view().series(0)->dataMainKey(99), 0.99);

    f.choose("RadioButton2", false, true);
    f.construct();
    QStringList readOuts;
    // The spline's 100 points take only two ticks, one per interval and not one per point. The
    // read-out is still at 0 s after both.
    QCOMPARE(f.runAnimation(&readOuts), 2);
    QCOMPARE(readOuts, (QStringList{"T= 0 s.", "T= 0 s."}));
    QCOMPARE(f.points(1), 100);
}

void ScheduleViewTest::sixSlotsThenFull()
{
    ScheduleFixture f({signalColumn("U", 20)});
    for (int i = 0; i < 6; ++i)
        f.construct();
    // The colour belongs to the slot and not to the column or smoothing: six equal graphs get six
    // different pens.
    const QColor colours[6] = {Qt::red, QColor(255, 128, 0), QColor(0, 128, 0), Qt::black, Qt::blue, Qt::magenta};
    for (int slot = 0; slot < 6; ++slot) {
        QCOMPARE(f.points(slot), 20);
        QCOMPARE(f.view().series(slot)->pen().color(), colours[slot]);
    }
    // With six graphs drawn the button is disabled, and redo with it, as it would need a seventh
    // slot.
    QVERIFY(!f.find<QPushButton>("consGraph")->isEnabled());
    QVERIFY(!f.action("RedoAction")->isEnabled());
    // Six constructions of four entries each.
    QCOMPARE(f.window->state().ProjectLog.size(), 24);
    f.view().consGraphClick(); // a programmatic request while full is not carried out
    QCOMPARE(f.window->state().SeriesSlot, 6);

    // Undo frees the last slot, enables the button again and takes that graph's four entries off
    // the log, 24 down to 20.
    f.action("UndoAction")->trigger();
    QVERIFY(f.find<QPushButton>("consGraph")->isEnabled());
    QCOMPARE(f.window->state().ProjectLog.size(), 20);
}

void ScheduleViewTest::undoRedoClear()
{
    ScheduleFixture f({signalColumn("U", 20), signalColumn("V", 20)});
    // No smoothing has been chosen yet, so this graph uses the window's default, which the log
    // below records as 2, the code of the LSM.
    f.construct();
    f.find<QComboBox>("ComboBox1")->setCurrentIndex(1);
    f.choose("RadioButton2", true);
    f.construct();
    f.choose("RadioButton3");
    f.construct();

    // Two undos remove the raw graph of V and then its spline derivative. Redo below brings back
    // the raw one, the last to be built, and not the one undone last.
    f.action("UndoAction")->trigger();
    f.action("UndoAction")->trigger();
    QCOMPARE(f.window->state().SeriesSlot, 1);
    // An emptied slot keeps its graph object and gets a single space for a name.
    QCOMPARE(f.view().series(1)->name(), QStringLiteral(" "));
    QVERIFY(f.action("UndoAction")->isEnabled());
    QVERIFY(f.action("ClearAction")->isEnabled());
    QVERIFY(f.action("RedoAction")->isEnabled());

    // Redo repeats the last construction (raw, column V), drawn at once.
    f.find<QCheckBox>("CheckBox1")->setChecked(true);
    // Selecting U and ticking the animation must not influence redo: it takes the column from the
    // remembered construction and unticks CheckBox1 itself.
    f.find<QComboBox>("ComboBox1")->setCurrentIndex(0);
    f.action("RedoAction")->trigger();
    QCOMPARE(f.window->state().SeriesSlot, 2);
    QCOMPARE(f.view().series(1)->name(), QStringLiteral("V"));
    QVERIFY(!f.find<QCheckBox>("CheckBox1")->isChecked());
    // Two graphs were undone but only one can be brought back: after one redo the action is
    // disabled.
    QVERIFY(!f.action("RedoAction")->isEnabled());
    QCOMPARE(f.window->state().ProjectLog, (QStringList{"0", "2", "0", "7", "1", "1", "0", "7"}));

    // The first graph and the redone one are left, so two undos empty the chart and disable undo
    // and clear.
    f.action("UndoAction")->trigger();
    f.action("UndoAction")->trigger();
    QVERIFY(!f.action("UndoAction")->isEnabled());
    QVERIFY(!f.action("ClearAction")->isEnabled());

    f.construct();
    f.construct();
    // Unlike undo, clear leaves nothing to redo. It also empties the log and the text of Label4.
    f.action("ClearAction")->trigger();
    QCOMPARE(f.window->state().SeriesSlot, 0);
    QCOMPARE(f.points(0), 0);
    QVERIFY(f.window->state().ProjectLog.isEmpty());
    QVERIFY(f.find<QLabel>("Label4")->text().isEmpty());
    for (const char *name : {"SaveProjectAction", "UndoAction", "RedoAction", "ClearAction"})
        QVERIFY2(!f.action(name)->isEnabled(), name);
}

void ScheduleViewTest::abortRemovesPartialGraph()
{
    ScheduleFixture f({signalColumn("U", 30)});
    f.choose("RadioButton1", false, true);
    f.construct();
    // Five ticks out of 30 samples, so the abort meets a graph that is only partly drawn.
    for (int i = 0; i < 5; ++i)
        f.view().Timer1Timer();
    QCOMPARE(f.points(0), 5);
    f.action("AbortAction")->trigger();
    // After the abort, slot, name and log look as if the construction had never begun, and there
    // is nothing to undo or clear.
    QCOMPARE(f.points(0), 0);
    QCOMPARE(f.view().series(0)->name(), QStringLiteral(" "));
    QCOMPARE(f.window->state().SeriesSlot, 0);
    QVERIFY(f.window->state().ProjectLog.isEmpty());
    QVERIFY(!f.action("ClearAction")->isEnabled());
    QVERIFY(!f.action("UndoAction")->isEnabled());
    QVERIFY(!f.view().isAnimating());
    QVERIFY(f.find<QPushButton>("Button9")->isEnabled());
}

void ScheduleViewTest::pauseAndResumeCaptions_data()
{
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("paused");
    QTest::newRow("English") << "Stop" << "Start";
    QTest::newRow("Russian") << "Пауза" << "Возобн.";
}

void ScheduleViewTest::pauseAndResumeCaptions()
{
    QFETCH(QString, running);
    QFETCH(QString, paused);
    ScheduleFixture f({signalColumn("U", 30)});
    QAction *ss = f.action("SSAction");
    // Only the caption is set here, the language option is left alone. Pausing still has to show
    // the word of the same language.
    ss->setText(running);
    f.choose("RadioButton3", false, true);
    f.construct();
    ss->trigger();
    QCOMPARE(ss->text(), paused);
    ss->trigger();
    QCOMPARE(ss->text(), running);
    // Paused once more, so that the abort happens with the paused caption showing and has to put
    // the running one back.
    ss->trigger();
    f.action("AbortAction")->trigger();
    QCOMPARE(ss->text(), running);
    QVERIFY(!ss->isEnabled());
}

void ScheduleViewTest::failuresLeaveControlsUsable_data()
{
    QTest::addColumn<QStringList>("column");
    QTest::addColumn<QString>("radio");
    // A message and an error are shown in different dialogs. An empty text in either column means
    // that no dialog of that kind may appear.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("error");
    QTest::newRow("no number") << QStringList{"U", ""} << "RadioButton1" << "There is no number in column!" << "";
    // The name is row 1, so the third sample is reported as row 4.
    QTest::newRow("not a number") << QStringList{"U", "1", "2", "n/a"} << "RadioButton1" << ""
                                  << "'n/a' is not a valid floating point value\nColumn 1 \"U\", row 4 (the names being row 1).";
    QTest::newRow("one sample raw") << QStringList{"U", "5"} << "RadioButton3" << "Too few numbers in column!" << "";
    QTest::newRow("one sample lsm") << QStringList{"U", "5"} << "RadioButton1"
                                    << "Too few numbers in column for this degree!" << "";
    QTest::newRow("one sample spline") << QStringList{"U", "5"} << "RadioButton2"
                                       << "Too few numbers in column for a spline!" << "";
    // Each smoother scales its own sums; a curve that still leaves the double
    // range is refused, never drawn as infinities.
    QStringList huge{"U"};
    // Neighbours alternate between 1.5E308 and -1.5E308, written with a decimal comma. Each fits
    // into a double, whose limit is about 1.8E308, but the difference between two of them does
    // not.
    for (int i = 0; i < 60; ++i)
        huge << (i % 2 ? "-1,5E308" : "1,5E308");
    QTest::newRow("Savitzky-Golay beyond the range") << huge << "SavGolButton1" << "Floating point overflow" << "";
    QTest::newRow("smoothing spline beyond the range") << huge << "SmoothingSplineButton1" << "Floating point overflow" << "";
}

void ScheduleViewTest::failuresLeaveControlsUsable()
{
    QFETCH(QStringList, column);
    QFETCH(QString, radio);
    QFETCH(QString, message);
    QFETCH(QString, error);
    // "n/a" starts a column in a data base file, so this table is read as text.
    WindowFixture f;
    // One cell per line makes a text table with a single column, the name on the first line.
    QByteArray lines;
    for (const QString &cell : column)
        lines += cell.toUtf8() + "\r\n";
    f.window->FormCreate({f.write(QStringLiteral("u.txt"), lines)});
    f.find<QRadioButton>(radio.toLatin1().constData())->setChecked(true);
    f.find<QPushButton>("consGraph")->click();

    QCOMPARE(f.dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(f.dialogs.errors, error.isEmpty() ? QStringList() : QStringList{error});
    // A refused column must leave the slot empty, its name blank and the log without entries.
    QCOMPARE(f.window->scheduleView().series(0)->dataCount(), 0);
    QCOMPARE(f.window->scheduleView().series(0)->name(), QStringLiteral(" "));
    QVERIFY(f.window->state().ProjectLog.isEmpty());
    QVERIFY(f.find<QRadioButton>("RadioButton1")->isEnabled());
    QVERIFY(f.find<QRadioButton>("RadioButton3")->isEnabled());
    // After a refusal the controls still have to match the chosen smoothing. With SavGolButton1,
    // for example, UpDown2 is disabled and CheckBox5 enabled.
    QCOMPARE(f.find<QWidget>("UpDown2")->isEnabled(), radio == "RadioButton1");
    QCOMPARE(f.find<QCheckBox>("CheckBox5")->isEnabled(), radio != "RadioButton3");
    QVERIFY(f.window->optionsWindow().languageGroup()->isEnabled());
    QVERIFY(f.find<QPushButton>("consGraph")->isEnabled());
}

void ScheduleViewTest::openingTableAbortsAnimation()
{
    ScheduleFixture f({signalColumn("U", 50)});
    f.choose("RadioButton3", false, true);
    f.construct();
    // One tick puts a point on the chart, so the count of 0 below shows that it was taken away
    // again.
    f.view().Timer1Timer();
    const QString next = f.writeDataBase("next.tsdb", {signalColumn("W", 5)});
    // Queued before the action is triggered, because the file dialog takes its answer from this
    // list while the action runs.
    f.dialogs.fileAnswers.append({next, QStringLiteral("TARVELO system data base (*.tsdb)")});
    f.action("OpenAction")->trigger();
    QVERIFY(!f.view().isAnimating());
    QCOMPARE(f.points(0), 0);
    QCOMPARE(f.window->state().SeriesSlot, 0);
    QVERIFY(f.find<QPushButton>("consGraph")->isEnabled());
}

QTEST_MAIN(ScheduleViewTest)
#include "tst_scheduleview.moc"
