#include "numberformat.h"
#include "smoothedcolumn.h"
#include "threadcounts.h"
#include "tvl.h"

#include <QTest>
#include <cmath>
#include <cstring>
#include <random>

// The smoothing's sums, samplings and measures run on every core in pieces
// of a fixed size: the curves and every number beside them are the same
// bits for any number of threads.

namespace {

// Column 0 of a table: a name, then a noisy damped oscillation on an offset.
Table noisyColumn(size_t n)
{
    Table table;
    table.setCell(0, 0, QStringLiteral("U"));
    std::mt19937_64 random(11);
    std::normal_distribution<double> noise(0.0, 0.05);
    char text[numberformat::kMaxFormattedLength];
    for (size_t k = 0; k < n; ++k) {
        const double y = 3.0 + std::exp(-double(k) / double(n)) * std::sin(double(k) * 0.19) + noise(random);
        table.setCell(0, k + 1, std::string_view(text, size_t(numberformat::formatTo(text, y))));
    }
    return table;
}

bool sameBits(std::span<const double> a, std::span<const double> b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameExtremes(const CurveExtremes &a, const CurveExtremes &b)
{
    return sameBits(a.max, b.max) && sameBits(a.min, b.min) && sameBits(a.maxAbs, b.maxAbs);
}

// The coefficients each smoother keeps beside its curves.
std::vector<double> coefficientsOf(const SmoothedColumn &column)
{
    std::vector<double> all = column.lsm.Coeffs;
    for (const SplineResult *fit : {&column.spline, &column.smoothingSpline.spline}) {
        for (const std::vector<double> *part : {&fit->SplineConst, &fit->Coeffs, &fit->SplineQuadratic, &fit->SplineCubic})
            all.insert(all.end(), part->begin(), part->end());
    }
    all.push_back(column.smoothingSpline.lambda);
    return all;
}

} // namespace

class SmoothingThreadsTest : public QObject
{
    Q_OBJECT
private slots:
    void sameBitsForAnyThreadCount_data();
    void sameBitsForAnyThreadCount();
};

void SmoothingThreadsTest::sameBitsForAnyThreadCount_data()
{
    QTest::addColumn<int>("smoothing");
    QTest::addColumn<int>("degree");
    QTest::addColumn<int>("samples");

    // The LSM's sums are kept a batch of 2^20 samples at a time: 1.2 M
    // samples take two batches and 74 pieces of evaluation. A spline of
    // 20,001 samples is five runs of intervals, the last one short.
    QTest::newRow("lsm degree 10, two batches") << int(Smoothing::Lsm) << 10 << 1200000;
    QTest::newRow("lsm degree 3, one short piece") << int(Smoothing::Lsm) << 3 << 20001;
    QTest::newRow("spline") << int(Smoothing::Spline) << 7 << 20001;
    QTest::newRow("smoothing spline, lambda chosen") << int(Smoothing::SmoothingSpline) << 7 << 20001;
}

void SmoothingThreadsTest::sameBitsForAnyThreadCount()
{
    QFETCH(int, smoothing);
    QFETCH(int, degree);
    QFETCH(int, samples);

    const Table table = noisyColumn(size_t(samples));
    SmoothingRequest request;
    request.smoothing = Smoothing(smoothing);
    request.parameters.degree = size_t(degree);
    const SmoothedColumn one = withThreads(1, [&] { return smoothColumn(table, 0, request); });
    QVERIFY2(one.ok(), qPrintable(one.message));
    // The extremes found piece by piece are those of one pass in order.
    QVERIFY(sameBits(one.valueExtremes.max, tvl::Maxm(one.values().data(), one.values().size())));
    QVERIFY(sameBits(one.valueExtremes.min, tvl::Mina(one.values().data(), one.values().size())));
    QVERIFY(sameBits(one.derivativeExtremes.min, tvl::Mina(one.derivative().data(), one.derivative().size())));

    for (const int threads : kThreadCounts) {
        const SmoothedColumn many = withThreads(threads, [&] { return smoothColumn(table, 0, request); });
        QVERIFY2(sameBits(many.values(), one.values()), qPrintable(QStringLiteral("%1 threads").arg(threads)));
        QVERIFY(sameBits(many.derivative(), one.derivative()));
        QVERIFY(sameBits(coefficientsOf(many), coefficientsOf(one)));
        QVERIFY(sameExtremes(many.sampleExtremes, one.sampleExtremes));
        QVERIFY(sameExtremes(many.valueExtremes, one.valueExtremes));
        QVERIFY(sameExtremes(many.derivativeExtremes, one.derivativeExtremes));
    }
}

QTEST_GUILESS_MAIN(SmoothingThreadsTest)
#include "tst_smoothingthreads.moc"
