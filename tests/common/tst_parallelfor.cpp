#include "parallelfor.h"
#include "threadcounts.h"

#include <QTest>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

// The suite's one parallel loop: every piece once, and an exception thrown
// in a piece comes out of the loop, not out of the parallel region (which
// would end the program).
class ParallelForTest : public QObject
{
    Q_OBJECT
private slots:
    void everyPieceOnce_data();
    void everyPieceOnce();
    void lowestFailingPieceIsThrown();
    void processCountHoldsOnOtherThreads();
};

void ParallelForTest::everyPieceOnce_data()
{
    QTest::addColumn<int>("pieces");
    QTest::newRow("none") << 0;
    QTest::newRow("one, without a team") << 1;
    QTest::newRow("fewer than the threads") << 3;
    QTest::newRow("many") << 1000;
}

void ParallelForTest::everyPieceOnce()
{
    QFETCH(int, pieces);
    for (const int threads : kThreadCounts) {
        std::vector<std::atomic<int>> calls(static_cast<size_t>(pieces));
        withThreads(threads, [&] {
            parallelFor(pieces, [&](std::ptrdiff_t i) { calls[size_t(i)].fetch_add(1); });
            return 0;
        });
        for (const std::atomic<int> &count : calls)
            QCOMPARE(count.load(), 1);
    }
}

void ParallelForTest::lowestFailingPieceIsThrown()
{
    for (const int threads : kThreadCounts) {
        QString thrown;
        try {
            withThreads(threads, [&] {
                parallelFor(200, [](std::ptrdiff_t i) {
                    if (i == 150 || i == 37 || i == 90)
                        throw std::runtime_error(std::to_string(i));
                });
                return 0;
            });
        } catch (const std::runtime_error &error) {
            thrown = QString::fromStdString(error.what());
        }
        QCOMPARE(thrown, QStringLiteral("37"));
    }
}

// The count a batch mode sets reaches work that the window runs on a
// thread of its own, where OpenMP's own count would not.
void ParallelForTest::processCountHoldsOnOtherThreads()
{
    parallel::setThreadCount(3);
    int seen = 0;
    std::thread worker([&] {
        std::atomic<int> most{0};
        parallelFor(64, [&](std::ptrdiff_t) {
#ifdef _OPENMP
            const int team = omp_get_num_threads();
#else
            const int team = 1; // the checked builds run the loop on the calling thread
#endif
            int previous = most.load();
            while (team > previous && !most.compare_exchange_weak(previous, team)) {
            }
        });
        seen = most.load();
    });
    worker.join();
    parallel::setThreadCount(0);
#ifdef _OPENMP
    QCOMPARE(seen, 3);
#else
    QCOMPARE(seen, 1);
#endif
}

QTEST_GUILESS_MAIN(ParallelForTest)
#include "tst_parallelfor.moc"
