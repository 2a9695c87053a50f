#include "picturetrace.h"
#include "threadcounts.h"

#include <QRandomGenerator>
#include <QtTest>

// A picture is traced in strips of columns on every core: the heights are
// those of one scan over the whole picture, for any number of threads.
class TraceThreadsTest : public QObject
{
    Q_OBJECT
private slots:
    void sameAsOneColumnAtATime();
};

void TraceThreadsTest::sameAsOneColumnAtATime()
{
    // Wider than several strips of 256, with columns without the colour,
    // matches in the top and bottom rows, and near-misses (other alpha, a
    // colour one step off).
    const QRgb blue = qRgb(0, 0, 255);
    QImage picture(1301, 203, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QRandomGenerator random(4);
    for (int i = 0; i < 4000; ++i) {
        const int x = int(random.bounded(1301));
        const int y = int(random.bounded(203));
        const quint32 kind = random.bounded(4);
        picture.setPixel(x, y, kind == 0 ? qRgb(0, 1, 255) : kind == 1 ? qRgba(0, 0, 255, 7) : blue);
    }
    picture.setPixel(300, 0, blue);
    picture.setPixel(301, 202, blue);

    std::vector<int> expected;
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            if ((picture.pixel(x, y) & 0xFFFFFFu) == (blue & 0xFFFFFFu)) {
                expected.push_back(picture.height() - y);
                break;
            }
        }
    }
    QVERIFY(expected.size() < size_t(picture.width())); // some columns hold no blue
    for (const int threads : kThreadCounts)
        QCOMPARE(withThreads(threads, [&] { return plotwright::traceColumns(picture, blue); }), expected);
}

QTEST_GUILESS_MAIN(TraceThreadsTest)
#include "tst_tracethreads.moc"
