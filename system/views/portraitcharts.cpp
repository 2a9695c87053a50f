#include "portraitcharts.h"

#include "chartreadout.h"
#include "chartstyle.h"
#include "chartzoom.h"
#include "numberticker.h"
#include "pyramidgraph.h"
#include "trajectorycurve.h"
#include "windowlayout.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <qcustomplot.h>

namespace {

constexpr double kAxisLimit = 1.01;
constexpr int kReplotIntervalMs = 16;     // one replot per screen frame at most
constexpr int kNameGap = 2;               // between an axis name and the plot or the chart's edge

QFont nameFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(19);
    return font;
}

QLabel *makeName(QWidget *parent, const QString &name, const QColor &colour)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(nameFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

void setLabel(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

void hideTicks(QCPAxis *axis)
{
    axis->setTicks(false);
    axis->setTickLabels(false);
    axis->grid()->setVisible(false);
}

// Shows points from ... to-1 of a curve on a time chart's series, which
// counts its points: its first is point start of the curve, at x = 0.
void showTimePoints(PyramidGraph *series, const std::shared_ptr<const void> &owner, std::span<const double> curve,
                    double max, double min, size_t start, size_t to)
{
    if (series->curve().size() == 0)
        series->setCurve({owner, curve.subspan(start), 1.0, {CurveScale::Kind::BetweenExtremes, 0.0, max, min}});
    series->showPoints(to - start);
}

} // namespace

PortraitCharts::PortraitCharts(QWidget *tab, const PortraitNames &names, const QColor &trajectoryColour)
    : QObject(tab)
{
    m_chart = makeChart(tab, names.chart);
    // Both axes are fixed and cross at the centre; the frame's left and
    // bottom sides carry the ticks, labelled in the curves' own units.
    for (QCPAxis *axis : {m_chart->xAxis, m_chart->yAxis, m_chart->xAxis2, m_chart->yAxis2}) {
        axis->setVisible(true);
        hideTicks(axis);
        axis->setRange(-kAxisLimit, kAxisLimit);
    }
    for (QCPAxis *axis : {m_chart->xAxis, m_chart->yAxis}) {
        axis->setTicks(true);
        axis->setTickLabels(true);
    }
    // Room outside the plot for the axis names: above it for the vertical
    // one, below the tick labels for the horizontal one.
    const int nameHeight = QFontMetrics(nameFont()).height();
    m_chart->xAxis2->setPadding(nameHeight + 2 * kNameGap);
    m_chart->xAxis->setPadding(nameHeight + 2 * kNameGap);
    m_verticalAxis = new QCPItemStraightLine(m_chart);
    m_verticalAxis->point1->setCoords(0, -1);
    m_verticalAxis->point2->setCoords(0, 1);
    m_horizontalAxis = new QCPItemStraightLine(m_chart);
    m_horizontalAxis->point1->setCoords(-1, 0);
    m_horizontalAxis->point2->setCoords(1, 0);
    for (QCPItemStraightLine *axis : {m_verticalAxis, m_horizontalAxis})
        axis->setPen(QPen(Qt::black));
    m_trajectory = new TrajectoryCurve(m_chart->xAxis, m_chart->yAxis);
    m_trajectory->setObjectName(names.series);
    m_trajectory->setPen(QPen(trajectoryColour, 1));
    m_trajectory->setName(QStringLiteral(" "));
    m_chart->legend->setVisible(false);
    m_chart->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignHCenter);
    m_zoom = new ChartZoom(m_chart);
    m_readout = new ChartReadout(m_chart, [this](double x, double y) { return portraitReadout(x, y); });

    m_verticalName = makeName(m_chart, names.verticalName, Qt::black);
    m_horizontalName = makeName(m_chart, names.horizontalName, Qt::black);
    for (QLabel *name : {m_verticalName, m_horizontalName})
        name->setAttribute(Qt::WA_TransparentForMouseEvents); // a zoom may start on a name
    // The names follow the plot's edges, which the tick labels move.
    connect(m_chart, &QCustomPlot::afterLayout, this, &PortraitCharts::placeAxisNames);

    m_timeChart = makeChart(tab, names.timeChart);
    m_timeChart->hide();
    m_timeChart->xAxis->grid()->setVisible(false);
    m_timeChart->xAxis->setRange(0, 1);
    m_timeChart->yAxis->setRange(-kAxisLimit, kAxisLimit);
    QFont italic = m_timeChart->yAxis->tickLabelFont();
    italic.setItalic(true);
    m_timeChart->yAxis->setTickLabelFont(italic);
    m_timeChart->yAxis->grid()->setPen(QPen(QColor(160, 160, 160), 0, Qt::DashLine));
    // Millions of points against time draw as the pixels they fall into.
    m_red = new PyramidGraph(m_timeChart->xAxis, m_timeChart->yAxis);
    m_red->setObjectName(names.redSeries);
    m_red->setPen(QPen(Qt::red, 1));
    m_blue = new PyramidGraph(m_timeChart->xAxis, m_timeChart->yAxis);
    m_blue->setObjectName(names.blueSeries);
    m_blue->setPen(QPen(Qt::blue, 1));
    m_timeZoom = new ChartZoom(m_timeChart);
    m_timeReadout = new ChartReadout(m_timeChart, [this](double key, double) { return timeReadout(key); });

    m_redLegend = makeName(tab, names.redLegend, Qt::red);
    m_blueLegend = makeName(tab, names.blueLegend, Qt::blue);

    m_properties = new QGroupBox(QStringLiteral("Properties"), tab);
    m_properties->setObjectName(names.properties);
    m_properties->setGeometry(0, 80, 170, 96);
    m_properties->hide();
    m_fatPortrait = new QCheckBox(QStringLiteral("Fat portait"), m_properties);
    m_fatPortrait->setObjectName(names.fatPortrait);
    m_fatPortrait->setGeometry(10, 22, 150, 18);
    m_fatRed = new QCheckBox(QStringLiteral("Fat red schedule"), m_properties);
    m_fatRed->setObjectName(names.fatRed);
    m_fatRed->setGeometry(10, 46, 150, 18);
    m_fatBlue = new QCheckBox(QStringLiteral("Fat blue schedule"), m_properties);
    m_fatBlue->setObjectName(names.fatBlue);
    m_fatBlue->setGeometry(10, 70, 150, 18);
    connect(m_fatPortrait, &QCheckBox::toggled, this, [this](bool fat) {
        setFatPortrait(fat);
        emit fatPortraitBoxToggled(fat);
    });
    connect(m_fatRed, &QCheckBox::toggled, this, &PortraitCharts::setFatRedSchedule);
    connect(m_fatBlue, &QCheckBox::toggled, this, &PortraitCharts::setFatBlueSchedule);

    m_replotTimer.setSingleShot(true);
    m_replotTimer.setInterval(kReplotIntervalMs);
    connect(&m_replotTimer, &QTimer::timeout, this, &PortraitCharts::replotNow);
}

void PortraitCharts::setAxisNames(const QString &vertical, const QString &horizontal)
{
    setLabel(m_verticalName, vertical);
    setLabel(m_horizontalName, horizontal);
    placeAxisNames();
}

void PortraitCharts::placeAxisNames()
{
    // The vertical axis's name above the plot, centred on that axis while it
    // is in sight; the horizontal axis's name under the tick labels, at the
    // plot's right end. Neither ever covers the curve or the legend.
    const QRect plot = m_chart->axisRect()->rect();
    const double axisAt = m_chart->xAxis->coordToPixel(0.0);
    const int centre = axisAt >= plot.left() && axisAt <= plot.right() ? int(axisAt) : plot.center().x();
    const int left = std::clamp(centre - m_verticalName->width() / 2, 0,
                                std::max(0, m_chart->width() - m_verticalName->width()));
    m_verticalName->move(left, std::max(0, plot.top() - kNameGap - m_verticalName->height()));
    m_horizontalName->move(std::max(0, plot.right() + 1 - m_horizontalName->width()),
                           m_chart->height() - kNameGap - m_horizontalName->height());
}

QList<ReadoutLine> PortraitCharts::portraitReadout(double x, double y) const
{
    // The coordinates under the mouse, multiplied back into the curves' units.
    const QString horizontal = m_horizontalName->text().isEmpty() ? QStringLiteral("x") : m_horizontalName->text();
    const QString vertical = m_verticalName->text().isEmpty() ? QStringLiteral("y") : m_verticalName->text();
    return {{readoutValueText(horizontal, numberTicker(m_chart->xAxis)->toUnits(x)), Qt::black, std::nullopt},
            {readoutValueText(vertical, numberTicker(m_chart->yAxis)->toUnits(y)), Qt::black, std::nullopt}};
}

QList<ReadoutLine> PortraitCharts::timeReadout(double key) const
{
    QList<ReadoutLine> lines;
    // The red curve is the portrait's horizontal one, the blue its vertical one.
    if (std::optional<ReadoutLine> line = graphReadoutLine(*m_red, m_horizontalName->text(), m_redUnits, key))
        lines.append(*line);
    if (std::optional<ReadoutLine> line = graphReadoutLine(*m_blue, m_verticalName->text(), m_blueUnits, key))
        lines.append(*line);
    return lines;
}

void PortraitCharts::setLegends(const QString &red, const QString &blue)
{
    setLabel(m_redLegend, red);
    setLabel(m_blueLegend, blue);
}

void PortraitCharts::start(PortraitCurves curves, double timeAxisMaximum, bool spline)
{
    clearSeries();
    m_curves = std::move(curves);
    m_trajectory->setPoints(PortraitPoints{m_curves.x, m_curves.y, m_curves.xMaxAbs, m_curves.yMaxAbs});
    // The frame reads in the curves' units, the time chart in samples.
    numberTicker(m_chart->xAxis)->setUnits(m_curves.xMaxAbs, 0.0);
    numberTicker(m_chart->yAxis)->setUnits(m_curves.yMaxAbs, 0.0);
    m_redUnits = GraphUnits::betweenExtremes(m_curves.xMax, m_curves.xMin, 1.0, spline);
    m_blueUnits = GraphUnits::betweenExtremes(m_curves.yMax, m_curves.yMin, 1.0, spline);
    numberTicker(m_timeChart->xAxis)->setUnits(m_redUnits.samplesPerKey(), m_redUnits.sampleAtKeyZero());
    m_timeZoom->undoZoom();
    m_timeChart->xAxis->setRange(0, timeAxisMaximum);
    m_timeZoom->keepCurrentRanges();
}

void PortraitCharts::plot(size_t from, size_t to)
{
    const size_t end = std::min(to, m_curves.count());
    if (from >= end)
        return;
    m_trajectory->showPoints(end);
    // Whether the time chart gets points is decided as they are plotted: a
    // curve plotted while it was hidden leaves it empty.
    if (m_timeChartShown) {
        if (m_red->pointCount() == 0)
            m_timeStart = from;
        showTimePoints(m_red, m_curves.xOwner, m_curves.x, m_curves.xMax, m_curves.xMin, m_timeStart, end);
        showTimePoints(m_blue, m_curves.yOwner, m_curves.y, m_curves.yMax, m_curves.yMin, m_timeStart, end);
    }
}

std::vector<ExportColumn> PortraitCharts::shownCurves() const
{
    const size_t shown = m_trajectory->pointCount();
    if (shown == 0)
        return {};
    // The portrait's curves are the columns' own values, drawn divided by their largest magnitudes.
    const PortraitCurves &c = m_curves;
    return {{m_horizontalName->text(), shown, [owner = c.xOwner, x = c.x](size_t i) { return x[i]; }},
            {m_verticalName->text(), shown, [owner = c.yOwner, y = c.y](size_t i) { return y[i]; }}};
}

void PortraitCharts::clearSeries()
{
    m_trajectory->clearPoints();
    m_curves = PortraitCurves();
    requestReplot();
    m_red->clearPoints();
    m_blue->clearPoints();
}

void PortraitCharts::requestReplot()
{
    if (!m_replotTimer.isActive())
        m_replotTimer.start();
}

void PortraitCharts::replotNow()
{
    m_replotTimer.stop();
    m_chart->replot();
    if (m_timeChartShown)
        m_timeChart->replot();
}

void PortraitCharts::undoZoom()
{
    m_zoom->undoZoom();
}

void PortraitCharts::layout(QSize tab, int chartLeft)
{
    const PortraitLayout rules = portraitLayout(tab, chartLeft, m_timeChartShown);
    m_chart->setGeometry(rules.chart);
    if (m_timeChartShown) {
        m_timeChart->setGeometry(0, tab.height() - rules.secondChartHeight, tab.width(),
                                 rules.secondChartHeight);
    }
    m_redLegend->move(rules.legendLabelsLeft, 10);
    m_blueLegend->move(rules.legendLabelsLeft, 40);
    m_properties->move(rules.propertiesLeft, 80);
    placeAxisNames();
}

void PortraitCharts::setLegendVisible(bool visible)
{
    m_chart->legend->setVisible(visible);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void PortraitCharts::setFatPortrait(bool fat)
{
    QPen pen = m_trajectory->pen();
    pen.setWidth(fat ? 2 : 1);
    m_trajectory->setPen(pen);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void PortraitCharts::setFatPortraitBox(bool fat)
{
    const QSignalBlocker quiet(m_fatPortrait);
    m_fatPortrait->setChecked(fat);
}

void PortraitCharts::setFatRedSchedule(bool fat)
{
    m_red->setPen(QPen(Qt::red, fat ? 2 : 1));
    const QSignalBlocker quiet(m_fatRed);
    m_fatRed->setChecked(fat);
    m_timeChart->replot(QCustomPlot::rpQueuedReplot);
}

void PortraitCharts::setFatBlueSchedule(bool fat)
{
    m_blue->setPen(QPen(Qt::blue, fat ? 2 : 1));
    const QSignalBlocker quiet(m_fatBlue);
    m_fatBlue->setChecked(fat);
    m_timeChart->replot(QCustomPlot::rpQueuedReplot);
}

void PortraitCharts::setTimeChartVisible(bool visible)
{
    m_timeChartShown = visible;
    m_timeChart->setVisible(visible);
    m_properties->setVisible(visible);
    if (visible)
        m_timeChart->replot(QCustomPlot::rpQueuedReplot);
}
