// The animation's beat: how many ticks a timeout carries out. Only lower
// bounds of elapsed time are relied on (a sleep lasts at least its length).
#include "animationbeat.h"

#include <QTest>
#include <QThread>

class AnimationBeatTest : public QObject
{
    Q_OBJECT

private slots:
    void aTimeoutCarriesOutAtLeastOneTick()
    {
        AnimationBeat beat;
        beat.restart(1000);
        QCOMPARE(beat.takeDueTicks(), size_t(1));
        QCOMPARE(beat.takeDueTicks(), size_t(1)); // early timeouts still move the animation
    }

    void ticksDueMeanwhileAreCaughtUp()
    {
        AnimationBeat beat;
        beat.restart(5);
        QThread::msleep(40);
        const size_t first = beat.takeDueTicks();
        QVERIFY2(first >= 8, qPrintable(QString::number(first)));
    }

    void aLongStallIsForgiven()
    {
        AnimationBeat beat;
        beat.restart(1);
        QThread::msleep(AnimationBeat::kMaxTicks + 100);
        QCOMPARE(beat.takeDueTicks(), size_t(AnimationBeat::kMaxTicks));
    }

    void aRestartOwesNothing()
    {
        AnimationBeat beat;
        beat.restart(1);
        QThread::msleep(30);
        beat.restart(1000);
        QCOMPARE(beat.takeDueTicks(), size_t(1));
    }
};

QTEST_GUILESS_MAIN(AnimationBeatTest)
#include "tst_animationbeat.moc"
