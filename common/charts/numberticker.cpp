#include "numberticker.h"

#include "numberformat.h"

#include <cmath>

void NumberTicker::setUnits(double scale, double offset)
{
    m_scale = (scale == 0.0 || !std::isfinite(scale)) ? 1.0 : scale;
    m_offset = std::isfinite(offset) ? offset : 0.0;
}

void NumberTicker::generate(const QCPRange &range, const QLocale &locale, QChar formatChar, int precision,
                            QVector<double> &ticks, QVector<double> *subTicks, QVector<QString> *tickLabels)
{
    // The ticks are chosen in the labelled units, then placed back on the drawing.
    QCPRange units(toUnits(range.lower), toUnits(range.upper));
    units.normalize();
    QCPAxisTicker::generate(units, locale, formatChar, precision, ticks, subTicks, tickLabels);
    for (double &tick : ticks)
        tick = toCoordinate(tick);
    if (subTicks) {
        for (double &tick : *subTicks)
            tick = toCoordinate(tick);
    }
}

QVector<QString> NumberTicker::createLabelVector(const QVector<double> &ticks, const QLocale &, QChar, int)
{
    // A tick meant to be 0 may come out a few ulps off it (0,1 * 3 - 0,3):
    // within a billionth of the step it is written as 0.
    const double step = ticks.size() > 1 ? std::abs(ticks[1] - ticks[0]) : 0.0;
    QVector<QString> labels;
    labels.reserve(ticks.size());
    for (const double tick : ticks)
        labels.append(numberformat::format(std::abs(tick) < step * 1e-9 ? 0.0 : tick));
    return labels;
}

void useNumberTicks(QCustomPlot *chart)
{
    for (QCPAxis *axis : {chart->xAxis, chart->yAxis, chart->xAxis2, chart->yAxis2})
        axis->setTicker(QSharedPointer<NumberTicker>::create());
}

NumberTicker *numberTicker(const QCPAxis *axis)
{
    return dynamic_cast<NumberTicker *>(axis->ticker().data());
}
