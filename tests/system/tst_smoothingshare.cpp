/*
 * Checks that views asking for the same smoothing of a column get the same object, and that it is
 * freed when nobody draws it any longer. One test questions SmoothingShare directly with a small
 * table. The other two work through the window and compare the addresses of the values behind the
 * curves, so equal numbers in separate arrays would not pass.
 */
#include "mainactions.h"
#include "phaseview.h"
#include "pseudophaseview.h"
#include "pyramidgraph.h"
#include "scheduleview.h"
#include "smoothingshare.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <qcustomplot.h>

// Views that draw a column smoothed alike share one result, which goes when
// the last of them lets go of it.

namespace {

Table twoColumns()
{
    Table table;
    table.setCell(0, 0, QStringLiteral("U"));
    table.setCell(1, 0, QStringLiteral("I"));
    for (size_t row = 1; row <= 20; ++row) {
        table.setCell(0, row, QString::number(double(row * row) / 7.0));
        table.setCell(1, row, QString::number(double(row) / 3.0));
    }
    return table;
}

// Sets the window and the order whatever the smoothing is, so a row can vary a parameter that its
// smoothing does not use.
SmoothingRequest requestOf(Smoothing smoothing, size_t degree, size_t window = 51)
{
    SmoothingRequest request;
    request.smoothing = smoothing;
    request.parameters.degree = degree;
    request.parameters.window = window;
    request.parameters.order = 3;
    return request;
}

PyramidGraph *timeSeries(PortraitView &view, int series)
{
    // The cast is not checked at run time. It relies on the time chart holding PyramidGraph
    // objects.
    return static_cast<PyramidGraph *>(view.charts().timeChart()->graph(series));
}

struct ShareFixture : WindowFixture
{
    ShareFixture()
    {
        window->FormCreate({writeDataBase(QStringLiteral("run.tsdb"),
                                          {signalColumn(QStringLiteral("U"), 30), signalColumn(QStringLiteral("I"), 30)})});
        // The tests read the portraits' curves from their time charts, so both charts are switched
        // on before anything is constructed.
        window->phaseView().setTimeChartVisible(true);
        window->pseudoPhaseView().setTimeChartVisible(true);
        // The spline on every tab.
        for (const char *radio : {"RadioButton2", "RadioButton5", "RadioButton7"})
            find<QRadioButton>(radio)->setChecked(true);
    }
    // Hands out the address of the values and not a copy, since equal addresses are the proof of
    // sharing.
    const double *scheduleValues() const { return window->scheduleView().series(0)->curve().values.data(); }
};

} // namespace

// Lets QTest keep a whole request in a data column.
Q_DECLARE_METATYPE(SmoothingRequest)

class SmoothingShareTest : public QObject
{
    Q_OBJECT
private slots:
    void answersTheSameSmoothingOnly_data();
    void answersTheSameSmoothingOnly();
    void viewsDrawOneResult();
    void resultGoesWithItsLastView();
};

void SmoothingShareTest::answersTheSameSmoothingOnly_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<SmoothingRequest>("asked");
    QTest::addColumn<bool>("shared");
    // What is shared: the LSM of degree 5 of column 0.
    QTest::newRow("the same") << 0 << requestOf(Smoothing::Lsm, 5) << true;
    // The shared result also answers for its derivative, so switching the derivative on needs no
    // second smoothing.
    QTest::newRow("its derivative") << 0 << [] {
        SmoothingRequest r = requestOf(Smoothing::Lsm, 5);
        r.derivative = true;
        return r;
    }() << true;
    QTest::newRow("another degree") << 0 << requestOf(Smoothing::Lsm, 6) << false;
    QTest::newRow("another column") << 1 << requestOf(Smoothing::Lsm, 5) << false;
    QTest::newRow("another smoothing") << 0 << requestOf(Smoothing::Spline, 5) << false;
    // The window is 11 here and 51 in the shared request, but the LSM does not use it, so the two
    // still match.
    QTest::newRow("another unused parameter") << 0 << requestOf(Smoothing::Lsm, 5, 11) << true;
    QTest::newRow("more samples than it has") << 0 << [] {
        SmoothingRequest r = requestOf(Smoothing::Lsm, 5);
        // Each column has 20 samples, so a request for at least 21 must not be answered with this
        // result.
        r.minimumRawSamples = 21;
        return r;
    }() << false;
}

void SmoothingShareTest::answersTheSameSmoothingOnly()
{
    QFETCH(int, column);
    QFETCH(SmoothingRequest, asked);
    QFETCH(bool, shared);
    const Table table = twoColumns();
    SmoothingShare share;
    // The local variable keeps an owner of the result while the share is asked for it.
    const auto held = share.share(0, smoothColumn(table, 0, requestOf(Smoothing::Lsm, 5)));
    // Compares the pointers: a shared row needs this very object, not one with equal values.
    QCOMPARE(share.find(column, asked) == held, shared);
    // A spline ignores the degree; a new table forgets everything.
    const auto spline = share.share(1, smoothColumn(table, 1, requestOf(Smoothing::Spline, 5)));
    QCOMPARE(share.find(1, requestOf(Smoothing::Spline, 9)), spline);
    share.forgetAll();
    // The result is still owned by the local variable here, so it is forgetAll, and not a lost
    // owner, that makes the share come back empty.
    QVERIFY(!share.find(0, requestOf(Smoothing::Lsm, 5)));
}

void SmoothingShareTest::viewsDrawOneResult()
{
    ShareFixture f;
    f.window->scheduleView().consGraphClick();
    f.find<QPushButton>("Button5")->click();
    f.find<QPushButton>("Button6")->click();
    // The Schedule's curve, the phase portrait's values and the pseudo-phase
    // portrait's two curves (the column against itself) are one array.
    QVERIFY(f.scheduleValues() != nullptr);
    QCOMPARE(timeSeries(f.window->phaseView(), 0)->curve().values.data(), f.scheduleValues());
    QCOMPARE(timeSeries(f.window->pseudoPhaseView(), 0)->curve().values.data(), f.scheduleValues());
    QCOMPARE(timeSeries(f.window->pseudoPhaseView(), 1)->curve().values.data(), f.scheduleValues());
    // A derivative on the Schedule is the phase portrait's vertical curve.
    f.find<QCheckBox>("CheckBox5")->setChecked(true);
    f.window->scheduleView().consGraphClick();
    // Slot 1, as the first construction took slot 0.
    QCOMPARE(f.window->scheduleView().series(1)->curve().values.data(),
             timeSeries(f.window->phaseView(), 1)->curve().values.data());
}

void SmoothingShareTest::resultGoesWithItsLastView()
{
    ShareFixture f;
    f.window->scheduleView().consGraphClick();
    f.find<QPushButton>("Button5")->click();
    // A weak pointer watches the result without owning it. A shared one would keep it alive and
    // hide the moment when the last view lets go.
    const std::weak_ptr<const void> result = f.window->scheduleView().series(0)->curve().owner;
    executeAction(f.action("ClearAction"));
    QVERIFY(!result.expired()); // the phase portrait still draws it
    // Another table empties the portraits, their time charts included.
    f.dialogs.fileAnswers.append({f.writeDataBase(QStringLiteral("other.tsdb"), {signalColumn(QStringLiteral("W"), 9)}),
                                  QStringLiteral("TARVELO system data base (*.tsdb)")});
    f.action("OpenAction")->trigger();
    QVERIFY(result.expired());
    QCOMPARE(timeSeries(f.window->phaseView(), 0)->dataCount(), 0);
    // Its column is smoothed anew, not taken from the table before.
    f.window->scheduleView().consGraphClick();
    // W has 9 samples and so 8 intervals of 50 points, 400 in all. A curve left over from the
    // earlier table with 30 samples would have 29 * 50 = 1450.
    QCOMPARE(f.window->scheduleView().series(0)->pointCount(), size_t(50 * 8));
}

QTEST_MAIN(SmoothingShareTest)
#include "tst_smoothingshare.moc"
