// Only one construction runs at a time, on whichever tab it starts, and a
// construction that runs out of memory is reported and leaves the window usable.
#include "failingallocation.h"
#include "fiveschedulesview.h"
#include "optionswindow.h"
#include "phaseview.h"
#include "pseudophaseview.h"
#include "pyramidgraph.h"
#include "scheduleview.h"
#include "trajectorycurve.h"
#include "graphtabs.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Each test column has this many samples, and the expected curve lengths follow from it: 40 points
// with plain smoothing, (40 - 1) * 50 = 1,950 with the spline.
constexpr int kSamples = 40;

using Tab = GraphTab;

// Puts the four tabs behind one set of calls keyed by Tab, so that a test can run the same steps
// on whichever tab its data row names.
struct TabFixture : WindowFixture
{
    TabFixture()
    {
        window->FormCreate({writeDataBase(QStringLiteral("run.tsdb"),
                                          {signalColumn(QStringLiteral("U"), kSamples),
                                           signalColumn(QStringLiteral("I"), kSamples)})});
    }

    GraphView &view(Tab tab) const { return graphView(*window, tab); }
    bool isAnimating(Tab tab) const { return view(tab).isAnimating(); }
    // Asks all four tabs, since a run started on the wrong tab would escape a check of the tab
    // under test alone.
    bool anyAnimating() const
    {
        for (Tab tab : {Tab::Schedule, Tab::Phase, Tab::PseudoPhase, Tab::FiveSchedules}) {
            if (isAnimating(tab))
                return true;
        }
        return false;
    }
    // Ticks "Animate" (the five schedules always animate) and chooses the smoothing.
    void prepare(Tab tab, bool animate, bool spline)
    {
        // Sets the controls without clicking them, so this also works on controls that are
        // disabled while another tab animates.
        switch (tab) {
        case Tab::Schedule:
            find<QCheckBox>("CheckBox1")->setChecked(animate);
            find<QRadioButton>(spline ? "RadioButton2" : "RadioButton1")->setChecked(true);
            break;
        case Tab::Phase:
            find<QCheckBox>("CheckBox2")->setChecked(animate);
            find<QRadioButton>(spline ? "RadioButton5" : "RadioButton4")->setChecked(true);
            break;
        case Tab::PseudoPhase:
            find<QCheckBox>("CheckBox3")->setChecked(animate);
            find<QRadioButton>(spline ? "RadioButton7" : "RadioButton6")->setChecked(true);
            break;
        // The animate argument is not read here; the tab animates whatever the caller passes.
        case Tab::FiveSchedules:
            find<QComboBox>("ComboBox5")->setCurrentIndex(1);
            find<QRadioButton>(spline ? "RadioButton10" : "RadioButton9")->setChecked(true);
            break;
        }
    }
    void construct(Tab tab) const { view(tab).constructButton()->click(); }
    void tick(Tab tab) const { tickAnimation(*window, tab); }
    // Ticks by hand instead of waiting for a timer. The cap keeps a run that never ends from
    // hanging the test; the caller's check that nothing animates then fails.
    void runToEnd(Tab tab) const
    {
        for (int ticks = 0; isAnimating(tab) && ticks < 100000; ++ticks)
            tick(tab);
    }
    // The points the tab's graph holds.
    int points(Tab tab) const
    {
        switch (tab) {
        case Tab::Schedule:
            // SeriesSlot is 1 after the first graph, which sits in series 0, so the newest graph
            // is one below the slot. The max keeps the index at 0 when nothing has been built.
            return window->scheduleView().series(std::max(window->state().SeriesSlot - 1, 0))->dataCount();
        case Tab::Phase:
            return int(window->phaseView().trajectory()->pointCount());
        case Tab::PseudoPhase:
            return int(window->pseudoPhaseView().trajectory()->pointCount());
        case Tab::FiveSchedules:
            return window->fiveSchedulesView().series(0)->dataCount();
        }
        return 0;
    }
    bool languageGroupEnabled() const { return window->optionsWindow().languageGroup()->isEnabled(); }
};

} // namespace

// Lets the test tables carry a Tab in a column. The macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Tab)

class OneConstructionTest : public QObject
{
    Q_OBJECT
private slots:
    void nothingElseStartsDuringAnAnimation_data();
    void nothingElseStartsDuringAnAnimation();
    void constructionOutOfMemoryIsReported_data();
    void constructionOutOfMemoryIsReported();
};

void OneConstructionTest::nothingElseStartsDuringAnAnimation_data()
{
    QTest::addColumn<Tab>("tab");
    QTest::newRow("schedule") << Tab::Schedule;
    QTest::newRow("phase portrait") << Tab::Phase;
    QTest::newRow("pseudo-phase portrait") << Tab::PseudoPhase;
    QTest::newRow("five schedules") << Tab::FiveSchedules;
}

// Starts an animation on one tab, tries every other way in while it runs, then lets it finish. The
// state taken after the first tick must be unchanged by all the attempts.
void OneConstructionTest::nothingElseStartsDuringAnAnimation()
{
    QFETCH(Tab, tab);
    TabFixture f;
    // A Schedule graph drawn at once, so that Undo and Clear have something to take.
    f.construct(Tab::Schedule);
    QCOMPARE(f.window->state().SeriesSlot, 1);
    QVERIFY(f.action("UndoAction")->isEnabled());

    // Plain smoothing gives one point per sample, which is why the finished curve is compared with
    // kSamples further down.
    f.prepare(tab, true, false);
    f.construct(tab);
    QVERIFY(f.isAnimating(tab));
    f.tick(tab);
    // Taken after the construction has begun and ticked once, so what the run itself records is
    // not mistaken for a change made by the forced calls.
    const int slotsBefore = f.window->state().SeriesSlot;
    const QStringList logBefore = f.window->state().ProjectLog;

    // Every way of starting or changing other work is unavailable, and does nothing when forced.
    for (const char *name : {"ClearAction", "UndoAction", "RedoAction"})
        QVERIFY2(!f.action(name)->isEnabled(), name);
    QVERIFY(!f.languageGroupEnabled());
    for (const char *name : {"ClearAction", "UndoAction", "RedoAction"})
        f.action(name)->trigger();
    ScheduleView &schedule = f.window->scheduleView();
    // Called directly, the handlers do not pass through the disabled actions, so each has to
    // refuse by itself.
    schedule.ClearActionExecute();
    schedule.UndoActionExecute();
    schedule.RedoActionExecute();
    for (Tab other : {Tab::Schedule, Tab::Phase, Tab::PseudoPhase, Tab::FiveSchedules}) {
        // The running tab's own button must be off too, so this check comes before the loop skips
        // that tab.
        QVERIFY(!f.view(other).constructButton()->isEnabled());
        if (other == tab)
            continue;
        f.prepare(other, true, false);
        f.construct(other);
        QVERIFY(!f.isAnimating(other));
    }
    // These handlers also bypass their buttons. When the tab under test is the one they belong to,
    // the call must not disturb the run already in progress.
    f.window->fiveSchedulesView().Button9Click();
    f.window->phaseView().Button5Click();
    f.window->optionsWindow().findChild<QRadioButton *>(QStringLiteral("RadioButton4"))->click(); // Russian
    // An empty Language counts as English, so only a switch to another language fails here.
    QCOMPARE(f.window->state().Language.isEmpty() ? QStringLiteral("Eng") : f.window->state().Language,
             QStringLiteral("Eng"));
    QCOMPARE(f.window->state().SeriesSlot, slotsBefore);
    QCOMPARE(f.window->state().ProjectLog, logBefore);
    QVERIFY(f.isAnimating(tab));

    // The animation draws its whole curve, and everything comes back together.
    f.runToEnd(tab);
    QVERIFY(!f.anyAnimating());
    QCOMPARE(f.points(tab), kSamples);
    QVERIFY(f.languageGroupEnabled());
    QVERIFY(f.action("ClearAction")->isEnabled());
    // Undo comes back because the Schedule graph built at the start is still there to take away.
    QVERIFY(f.action("UndoAction")->isEnabled());
    for (Tab other : {Tab::Schedule, Tab::Phase, Tab::PseudoPhase, Tab::FiveSchedules})
        QVERIFY(f.view(other).constructButton()->isEnabled());
}

void OneConstructionTest::constructionOutOfMemoryIsReported_data()
{
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<bool>("animate");
    QTest::newRow("schedule") << Tab::Schedule << false;
    QTest::newRow("schedule animated") << Tab::Schedule << true;
    QTest::newRow("phase portrait") << Tab::Phase << false;
    QTest::newRow("phase portrait animated") << Tab::Phase << true;
    QTest::newRow("pseudo-phase portrait") << Tab::PseudoPhase << false;
    // This tab has no row without animation, because it has no such mode.
    QTest::newRow("five schedules") << Tab::FiveSchedules << true;
}

void OneConstructionTest::constructionOutOfMemoryIsReported()
{
    QFETCH(Tab, tab);
    QFETCH(bool, animate);
    TabFixture f;
    f.prepare(tab, animate, true);
    {
        // The spline's 1,950 points need more than this at once.
        FailingAllocations failing(4096);
        // The limit covers the construction and is left before the results are compared. At 8
        // bytes per double, one coordinate of 1,950 points already takes 15,600 bytes, far over
        // 4,096.
        f.construct(tab);
        QVERIFY(failing.refused() > 0);
    }
    QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral("Out of memory.")});
    QVERIFY(!f.anyAnimating());
    // A construction that failed must leave no half-made record: no slot taken and no log entry to
    // replay.
    QCOMPARE(f.window->state().SeriesSlot, 0);
    QVERIFY(f.window->state().ProjectLog.isEmpty());
    QVERIFY(f.languageGroupEnabled());
    for (Tab other : {Tab::Schedule, Tab::Phase, Tab::PseudoPhase, Tab::FiveSchedules})
        QVERIFY(f.view(other).constructButton()->isEnabled());

    // The window goes on: the same construction now works.
    f.construct(tab);
    f.runToEnd(tab);
    // The spline puts 50 points in each of the 39 intervals between 40 samples.
    QCOMPARE(f.points(tab), (kSamples - 1) * 50);
}

QTEST_MAIN(OneConstructionTest)
#include "tst_oneconstruction.moc"
