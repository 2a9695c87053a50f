// The animation's beat: how many ticks a timeout carries out at a given time.
#include "animationbeat.h"

#include <QTest>

// Every time is passed in as a number and no clock is read, so the expected tick counts are exact.
class AnimationBeatTest : public QObject
{
    Q_OBJECT

private slots:
    void dueTicks_data();
    void dueTicks();
    void aRestartOwesNothing();
};

void AnimationBeatTest::dueTicks_data()
{
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<QList<qint64>>("timeouts"); // ms after the start
    QTest::addColumn<QList<qint64>>("ticks");    // carried out at each

    QTest::newRow("early timeouts still move the animation")
        << 1000 << QList<qint64>{0, 10, 999} << QList<qint64>{1, 1, 1};
    // At 40 ms, 40 / 5 = 8 ticks are due. At 41 ms nothing new is due, yet one is taken. By 60 ms
    // 12 are due and 9 are taken, which leaves 3.
    QTest::newRow("ticks due meanwhile are caught up")
        << 5 << QList<qint64>{40, 41, 60} << QList<qint64>{8, 1, 3};
    // The tick at 1 ms counts as the one due at 10 ms, but a timeout still gives at least one, so
    // each of the four gives exactly one.
    QTest::newRow("a tick taken early is not owed again")
        << 10 << QList<qint64>{1, 10, 20, 35} << QList<qint64>{1, 1, 1, 1};
    // The first timeout is 100 ticks over the cap, and those are dropped: 2 ms later only the 2
    // new ticks are due.
    QTest::newRow("a long stall is forgiven")
        << 1 << QList<qint64>{AnimationBeat::kMaxTicks + 100, AnimationBeat::kMaxTicks + 102}
        << QList<qint64>{AnimationBeat::kMaxTicks, 2};
    QTest::newRow("a clock that steps back owes nothing")
        << 1 << QList<qint64>{-50} << QList<qint64>{1};
}

void AnimationBeatTest::dueTicks()
{
    QFETCH(int, intervalMs);
    QFETCH(QList<qint64>, timeouts);
    QFETCH(QList<qint64>, ticks);
    // A start other than zero shows that ticks are counted from the restart, not from time zero.
    constexpr qint64 kStart = 123456;
    AnimationBeat beat;
    beat.restart(intervalMs, kStart);
    for (qsizetype i = 0; i < timeouts.size(); ++i)
        QCOMPARE(qint64(beat.takeDueTicks(kStart + timeouts[i])), ticks[i]);
}

void AnimationBeatTest::aRestartOwesNothing()
{
    AnimationBeat beat;
    beat.restart(1, 0);
    // By 30 ms the 1 ms beat has run up 30 ticks; this restart must drop them, so the timeout at
    // 31 ms gives just one.
    beat.restart(1000, 30);
    QCOMPARE(beat.takeDueTicks(31), size_t(1));
    QCOMPARE(beat.takeDueTicks(1030), size_t(1));
    QCOMPARE(beat.takeDueTicks(2030), size_t(1));
}

QTEST_GUILESS_MAIN(AnimationBeatTest)
#include "tst_animationbeat.moc"
