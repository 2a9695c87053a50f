/*
 * Checks that pressing a tab's finish button part way leaves the same result as letting the
 * animation run to its end. FinishFixture loads a small table, picks a smoothing and starts a
 * construction on one tab; tick() then calls the timer handlers directly, so the test decides how
 * far the animation gets. outcome() gathers points, texts and button states, and the main test
 * compares those of two separate windows.
 */
#include "fiveschedulesview.h"
#include "graphpoints.h"
#include "graphtabs.h"
#include "phaseview.h"
#include "portraitcharts.h"
#include "pseudophaseview.h"
#include "pyramidgraph.h"
#include "scheduleview.h"
#include "trajectorycurve.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <qcustomplot.h>

namespace {

// What a tab shows and keeps once its animation has ended.
struct Outcome
{
    QList<QList<QPointF>> graphs; // every series' points
    QStringList texts;            // the read-outs and the project record
    QList<bool> enabled;          // the controls a construction gives back

    bool operator==(const Outcome &) const = default;
};

// The trajectory is not a QCPGraph, so graphPoints() cannot read it; this gives its points in the
// same form, in curve order.
QList<QPointF> pointsOf(const TrajectoryCurve *curve)
{
    QList<QPointF> points;
    for (size_t k = 0; k < curve->pointCount(); ++k)
        points.append(curve->point(k));
    return points;
}

using Tab = GraphTab;

struct FinishFixture : WindowFixture
{
    Tab tab;

    // smoothing is the object name of a radio button and must exist in the window, because the
    // result of find() is used without a check. The data rows pass a button that goes with the tab
    // under test.
    FinishFixture(Tab shown, const char *smoothing)
        : tab(shown)
    {
        // V has 24 values against 30 for U and W, which gives the five schedules curves that end
        // at different ticks.
        window->FormCreate({writeDataBase(QStringLiteral("run.tsdb"),
                                          {signalColumn("U", 30), signalColumn("V", 24), signalColumn("W", 30)})});
        // Chosen before the click below, which starts the construction.
        find<QRadioButton>(smoothing)->setChecked(true);
        switch (tab) {
        case Tab::Schedule:
            find<QCheckBox>("CheckBox1")->setChecked(true);
            find<QPushButton>("consGraph")->click();
            break;
        case Tab::Phase:
            window->phaseView().setTimeChartVisible(true);
            find<QCheckBox>("CheckBox2")->setChecked(true);
            find<QPushButton>("Button5")->click();
            break;
        case Tab::PseudoPhase:
            find<QComboBox>("ComboBox4")->setCurrentIndex(1);
            find<QCheckBox>("CheckBox3")->setChecked(true);
            find<QPushButton>("Button6")->click();
            break;
        // Sets ComboBox5, ComboBox6 and ComboBox7 to entries 1, 2 and 3. The names are put
        // together at run time, so findChild() is called directly instead of find(), which takes a
        // plain C string.
        case Tab::FiveSchedules:
            // Curves of different lengths: the shorter one ends first.
            for (int k = 0; k < 3; ++k)
                window->findChild<QComboBox *>(QStringLiteral("ComboBox%1").arg(5 + k))->setCurrentIndex(k + 1);
            find<QPushButton>("Button9")->click();
            break;
        }
    }

    bool animating() { return graphView(*window, tab).isAnimating(); }
    void tick() { tickAnimation(*window, tab); }
    // The object name of the tab's own finish button, used both to click it and to record whether
    // it is enabled.
    const char *finishButton() const
    {
        switch (tab) {
        case Tab::Schedule:
            return "BFinish";
        case Tab::Phase:
            return "FinishButton5";
        case Tab::PseudoPhase:
            return "FinishButton6";
        case Tab::FiveSchedules:
            return "FinishButton9";
        }
        // No enumerator gets here; it gives the function a return value on every path.
        return "";
    }

    // Reads the finished state without changing it. What goes into graphs and texts depends on the
    // tab, so only outcomes of the same tab can be compared.
    Outcome outcome()
    {
        Outcome o;
        switch (tab) {
        case Tab::Schedule:
            // Reads all six slots, not just the one that was drawn, so a finish that disturbed
            // another slot would show.
            for (int slot = 0; slot < 6; ++slot)
                o.graphs.append(graphPoints(window->scheduleView().series(slot)));
            o.texts << find<QLabel>("Label4")->text() << find<QLabel>("Label5")->text()
                    << window->state().ProjectLog << QString::number(window->state().SeriesSlot);
            break;
        case Tab::Phase:
        case Tab::PseudoPhase: {
            // The two views are different classes; the cast gives both branches of the conditional
            // the common type PortraitView.
            PortraitView &view = tab == Tab::Phase ? static_cast<PortraitView &>(window->phaseView())
                                                   : window->pseudoPhaseView();
            o.graphs.append(pointsOf(view.trajectory()));
            for (int series = 0; series < 2; ++series)
                o.graphs.append(graphPoints(view.charts().timeChart()->graph(series)));
            // The fields of both portraits are recorded for either tab, so a finish that wrote to
            // the wrong one would show.
            const SystemState &s = window->state();
            o.texts << QString::number(s.PhaseBuilt) << QString::number(s.PhaseColumn)
                    << QString::number(s.PseudoBuilt) << QString::number(s.PseudoYColumn);
            break;
        }
        case Tab::FiveSchedules:
            for (size_t k = 0; k < FiveSchedulesView::kCharts; ++k)
                o.graphs.append(graphPoints(window->fiveSchedulesView().series(k)));
            o.texts << find<QLabel>("Label20")->text();
            break;
        }
        // The construction buttons of all four tabs are recorded, not just this tab's, along with
        // the finish button of this tab.
        for (const char *button : {"consGraph", "Button5", "Button6", "Button9", finishButton()})
            o.enabled.append(find<QPushButton>(button)->isEnabled());
        o.enabled.append(action("UndoAction")->isEnabled());
        o.enabled.append(action("RedoAction")->isEnabled());
        return o;
    }
};

} // namespace

class AnimationFinishTest : public QObject
{
    Q_OBJECT
private slots:
    void finishLeavesWhatTheWholeAnimationLeaves_data();
    void finishLeavesWhatTheWholeAnimationLeaves();
    void finishWhilePausedGivesTheRunningCaptionBack();
};

void AnimationFinishTest::finishLeavesWhatTheWholeAnimationLeaves_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("smoothing");
    // Ticks carried out before the finish button is pressed. They must leave the animation
    // running, or the check before the click fails.
    QTest::addColumn<int>("ticksFirst");

    QTest::newRow("Schedule, no smoothing") << int(Tab::Schedule) << "RadioButton3" << 5;
    // With no tick at all, the finish has to produce the whole curve by itself.
    QTest::newRow("Schedule, LSM, before the first tick") << int(Tab::Schedule) << "RadioButton1" << 0;
    QTest::newRow("Schedule, spline") << int(Tab::Schedule) << "RadioButton2" << 4;
    // The columns drawn have up to 30 values, so 29 ticks put the finish at the very end of the
    // run, where an off-by-one would show.
    QTest::newRow("Schedule, at the last tick") << int(Tab::Schedule) << "RadioButton3" << 29;
    QTest::newRow("phase portrait, LSM, time chart shown") << int(Tab::Phase) << "RadioButton4" << 3;
    QTest::newRow("phase portrait, spline") << int(Tab::Phase) << "RadioButton5" << 7;
    QTest::newRow("pseudo-phase portrait, LSM") << int(Tab::PseudoPhase) << "RadioButton6" << 2;
    QTest::newRow("five schedules, no smoothing") << int(Tab::FiveSchedules) << "RadioButton8" << 6;
    QTest::newRow("five schedules, spline") << int(Tab::FiveSchedules) << "RadioButton10" << 3;
}

void AnimationFinishTest::finishLeavesWhatTheWholeAnimationLeaves()
{
    QFETCH(int, tab);
    QFETCH(QString, smoothing);
    QFETCH(int, ticksFirst);
    const QByteArray radio = smoothing.toLatin1();

    FinishFixture whole(Tab(tab), radio.constData());
    QVERIFY(whole.animating());
    int ticks = 0;
    // The cap ends the loop if the animation never stops, which would otherwise hang the test.
    while (whole.animating() && ticks++ < 100000)
        whole.tick();
    const Outcome expected = whole.outcome();

    // A second window built from the same inputs, so the two runs differ only in how the animation
    // ends.
    FinishFixture finished(Tab(tab), radio.constData());
    for (int i = 0; i < ticksFirst; ++i)
        finished.tick();
    // Makes sure the click interrupts a running animation; after a natural end the comparison
    // would prove nothing about finishing.
    QVERIFY(finished.animating());
    QVERIFY(finished.find<QPushButton>(finished.finishButton())->isEnabled());
    finished.find<QPushButton>(finished.finishButton())->click();
    QVERIFY(!finished.animating());
    QVERIFY(!finished.find<QPushButton>(finished.finishButton())->isEnabled());
    const Outcome actual = finished.outcome();
    // The sizes are compared first, so the loop below cannot index past the end of actual.graphs.
    // Comparing graph by graph and field by field lets a failure point at what differs.
    QCOMPARE(actual.graphs.size(), expected.graphs.size());
    for (qsizetype g = 0; g < expected.graphs.size(); ++g)
        QCOMPARE(actual.graphs[g], expected.graphs[g]);
    QCOMPARE(actual.texts, expected.texts);
    QCOMPARE(actual.enabled, expected.enabled);
}

// Pausing turns the button's caption to "Start". Finishing from there must bring back "Stop", or
// the next construction would begin with the caption of a paused one.
void AnimationFinishTest::finishWhilePausedGivesTheRunningCaptionBack()
{
    FinishFixture f(Tab::Phase, "RadioButton4");
    f.tick();
    auto *pause = f.find<QPushButton>("Button3");
    pause->click();
    QCOMPARE(pause->text(), QStringLiteral("Start"));
    f.find<QPushButton>("FinishButton5")->click();
    QCOMPARE(pause->text(), QStringLiteral("Stop"));
    QVERIFY(!pause->isEnabled());
    // One tick was made before the pause, so 30 points, as many as the longest columns have
    // values, show that the finish completed the curve even from a paused state.
    QCOMPARE(f.window->phaseView().trajectory()->pointCount(), size_t(30));
}

// Creates a QApplication, which the widgets of the fixture need before any of them is built.
QTEST_MAIN(AnimationFinishTest)
#include "tst_animationfinish.moc"
