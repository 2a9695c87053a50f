// Long work runs beside the window: Cancel leaves everything as it was
// before the work began, and closing the window while it runs waits for it.
#include "backgroundwork.h"
#include "fiveschedulesview.h"
#include "phaseview.h"
#include "pseudophaseview.h"
#include "pyramidgraph.h"
#include "scheduleview.h"
#include "trajectorycurve.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Starts one of six long commands the way a user would, cancels it from the signal that announces
// the work, and compares the window before and after. CancelFixture opens a table and draws one
// graph, so that there is something to lose; snapshot() copies the state into plain values, and
// start() turns a Work value into clicks. The handler is connected before start(), because the
// work announces itself inside that call, and the result is checked as soon as the call returns.
// The closing test takes the same path with close() in place of cancel().
enum class Work { Schedule, Phase, PseudoPhase, FiveSchedules, OpenDataBase, OpenProject };

// What the user sees and a project would save, to compare before and after.
struct Snapshot
{
    int seriesSlot;
    QStringList log;
    bool phaseBuilt;
    bool pseudoBuilt;
    size_t phasePoints;
    size_t pseudoPoints;
    int fivePoints;
    QString firstName;
    QString title;
    // Compares field by field; a field added above takes part at once, but snapshot() fills the
    // struct by position and has to follow the same order.
    bool operator==(const Snapshot &) const = default;
};

struct CancelFixture : WindowFixture
{
    CancelFixture()
    {
        window->FormCreate({writeDataBase(QStringLiteral("run.tsdb"),
                                          {signalColumn(QStringLiteral("U"), 30), signalColumn(QStringLiteral("I"), 30)})});
        // A graph, a log record; of the second column, so that the work
        // below has a column to smooth rather than one it shares.
        find<QComboBox>("ComboBox1")->setCurrentIndex(1);
        window->scheduleView().consGraphClick();
    }
    WorkIndicator *indicator() const { return window->findChild<WorkIndicator *>(QStringLiteral("WorkIndicator")); }
    Snapshot snapshot() const
    {
        const SystemState &s = window->state();
        return {s.SeriesSlot,
                s.ProjectLog,
                s.PhaseBuilt,
                s.PseudoBuilt,
                window->phaseView().trajectory()->pointCount(),
                window->pseudoPhaseView().trajectory()->pointCount(),
                window->fiveSchedulesView().series(0)->dataCount(),
                window->table().cell(0, 0),
                window->windowTitle()};
    }
    void start(Work work)
    {
        switch (work) {
        case Work::Schedule:
            find<QComboBox>("ComboBox1")->setCurrentIndex(0);
            find<QPushButton>("consGraph")->click();
            break;
        case Work::Phase:
            find<QPushButton>("Button5")->click();
            break;
        case Work::PseudoPhase:
            find<QPushButton>("Button6")->click();
            break;
        case Work::FiveSchedules:
            // Index 0 of this list is no column, so index 1 is the table's first column, where
            // ComboBox1 has it at index 0.
            find<QComboBox>("ComboBox5")->setCurrentIndex(1);
            find<QPushButton>("Button9")->click();
            break;
        case Work::OpenDataBase:
            // One column W in place of U and I: had the file been taken over, the first name would
            // differ from the snapshot.
            dialogs.fileAnswers.append({writeDataBase(QStringLiteral("other.tsdb"), {signalColumn(QStringLiteral("W"), 9)}),
                                        QStringLiteral("TARVELO system data base (*.tsdb)")});
            action("OpenAction")->trigger();
            break;
        case Work::OpenProject: {
            const QString project = folder.filePath(QStringLiteral("p.tsp"));
            // Each file dialog takes one queued answer, so the path is queued twice, each time
            // before its command. The save runs after the test took its snapshot and must itself
            // leave the compared fields alone.
            dialogs.fileAnswers.append({project, {}});
            action("SaveProjectasAction")->trigger();
            dialogs.fileAnswers.append({project, {}});
            action("OpenProjectAction")->trigger();
            break;
        }
        }
    }
};

} // namespace

Q_DECLARE_METATYPE(Work)

class CancelWorkTest : public QObject
{
    Q_OBJECT
private slots:
    void cancelLeavesEverythingAsItWas_data();
    void cancelLeavesEverythingAsItWas();
    void closingWaitsForTheWork();
};

void CancelWorkTest::cancelLeavesEverythingAsItWas_data()
{
    QTest::addColumn<Work>("work");
    QTest::newRow("schedule construct") << Work::Schedule;
    QTest::newRow("phase construct") << Work::Phase;
    QTest::newRow("pseudo-phase construct") << Work::PseudoPhase;
    QTest::newRow("five schedules construct") << Work::FiveSchedules;
    QTest::newRow("open data base") << Work::OpenDataBase;
    QTest::newRow("open project") << Work::OpenProject;
}

void CancelWorkTest::cancelLeavesEverythingAsItWas()
{
    QFETCH(Work, work);
    CancelFixture f;
    const Snapshot before = f.snapshot();
    bool sawWork = false;
    // The user cancels as soon as the work shows; while it runs, nothing that
    // starts other work is available.
    const QMetaObject::Connection cancelling = QObject::connect(f.indicator(), &WorkIndicator::workStarted, [&] {
        sawWork = true;
        // A failed QVERIFY returns from this lambda alone: the failure is recorded, cancel() is
        // not reached and start() goes on.
        QVERIFY(!f.action("OpenAction")->isEnabled());
        QVERIFY(!f.find<QPushButton>("Button9")->isEnabled());
        f.indicator()->cancel();
    });
    f.start(work);
    // The handler writes to sawWork, a local that is destroyed before the fixture, so it must not
    // outlive this point.
    QObject::disconnect(cancelling);
    // Without this check a command that never announced its work would pass the comparison below
    // untested.
    QVERIFY(sawWork);
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(f.snapshot(), before);
    QVERIFY(f.action("OpenAction")->isEnabled());
    QVERIFY(f.action("UndoAction")->isEnabled());
    for (const char *button : {"consGraph", "Button5", "Button6", "Button9"})
        QVERIFY2(f.find<QPushButton>(button)->isEnabled(), button);
}

void CancelWorkTest::closingWaitsForTheWork()
{
    CancelFixture f;
    // Shown first, or the last check, that the window is no longer visible, would hold from the
    // start.
    f.window->show();
    const QMetaObject::Connection closing = QObject::connect(f.indicator(), &WorkIndicator::workStarted, [&] {
        QVERIFY(!f.window->close()); // refused for now: the work is cancelled first
    });
    f.find<QPushButton>("Button5")->click();
    QObject::disconnect(closing);
    QCOMPARE(f.window->state().PhaseBuilt, false);
    // The refused close is carried out later from the event loop, so the check is repeated while
    // events are processed.
    QTRY_VERIFY(!f.window->isVisible());
}

QTEST_MAIN(CancelWorkTest)
#include "tst_cancelwork.moc"
