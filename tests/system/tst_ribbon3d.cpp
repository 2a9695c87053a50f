/*
 * Renders one raw column on the schedule chart flat, then in 3D, then flat again, and compares
 * pixels and axis rectangles between the three states. The picture and rectangle taken first are
 * the reference for both later steps, so they have to be captured before 3D is switched on. A
 * replot follows each switch, before layout or pixels are read.
 */
#include "ribbon3dlayer.h"
#include "scheduleview.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

int countPixels(const QImage &image, const std::function<bool(QColor)> &match)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += match(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// Accepts tints as well as pure red: (255, 100, 100) passes, while white and grey fail because red
// has to exceed green by more than 60.
bool reddish(QColor c)
{
    return c.red() > 180 && c.green() < 170 && c.blue() < 170 && c.red() - c.green() > 60;
}

} // namespace

class Ribbon3DTest : public QObject
{
    Q_OBJECT
private slots:
    void scheduleChartIn3D();
};

void Ribbon3DTest::scheduleChartIn3D()
{
    WindowFixture f;
    f.window->FormCreate({f.writeDataBase(QStringLiteral("run.tsdb"), {signalColumn(QStringLiteral("A"), 200)})});
    f.window->resize(1000, 700);
    f.window->show();
    f.find<QRadioButton>("RadioButton3")->setChecked(true);
    f.find<QPushButton>("consGraph")->click();
    ScheduleView &view = f.window->scheduleView();
    QCustomPlot *chart = view.chart();
    chart->replot();
    const QRect flatRect = chart->axisRect()->rect();
    const QImage flat = chart->toPixmap().toImage();

    view.set3D(true);
    chart->replot();
    const QImage deep = chart->toPixmap().toImage();
    const QRect front = chart->axisRect()->rect();
    // The plain line is hidden in 3D, so the red pixels counted below cannot come from it.
    QVERIFY(!chart->graph(0)->visible());
    QVERIFY(!chart->yAxis->grid()->visible());
    // The front shrinks to leave room for the back wall above and to the right.
    QVERIFY(front.top() - Ribbon3DLayer::kDepth > 0);
    QVERIFY(front.right() + Ribbon3DLayer::kDepth < chart->width() - 1);
    QVERIFY(front.width() < flatRect.width());
    // Four pixels in from the wall's outer corner, to stay off its edge. The flat picture must
    // differ here, which shows that the grey belongs to the wall.
    const QPoint wallCorner(front.right() + Ribbon3DLayer::kDepth - 4, front.top() - Ribbon3DLayer::kDepth + 4);
    QCOMPARE(deep.pixelColor(wallCorner), QColor(247, 247, 247));
    QVERIFY(flat.pixelColor(wallCorner) != QColor(247, 247, 247));
    // The red graph became a ribbon, wider than the thin line.
    QVERIFY(countPixels(deep, reddish) > 2 * countPixels(flat, reddish));

    view.set3D(false);
    chart->replot();
    QVERIFY(chart->graph(0)->visible());
    QVERIFY(chart->yAxis->grid()->visible());
    QCOMPARE(chart->axisRect()->rect(), flatRect);
    QCOMPARE(chart->toPixmap().toImage(), flat);
}

QTEST_MAIN(Ribbon3DTest)
#include "tst_ribbon3d.moc"
