#pragma once
#include <qcustomplot.h>

// Tick labels in the suite's number format (the decimal comma and 15
// significant digits, whatever the locale).
//
// An axis may also be labelled in other units than those it is drawn in: a
// label reads scale * coordinate + offset, and the ticks fall on round values
// of those units. A curve drawn divided by its largest magnitude thus reads
// in the column's own units while the drawing stays as it is:
//
//     drawn -1 ......... 0 ......... 1      scale 35,2, offset 0
//     label    -30  -20  -10  0  10  20  30
class NumberTicker : public QCPAxisTicker
{
public:
    // scale 0 (or not finite) counts as 1: such a curve is drawn as 0.
    void setUnits(double scale, double offset);
    double scale() const { return m_scale; }
    double offset() const { return m_offset; }
    // The labelled value of a coordinate and back.
    double toUnits(double coordinate) const { return coordinate * m_scale + m_offset; }
    double toCoordinate(double units) const { return (units - m_offset) / m_scale; }

    void generate(const QCPRange &range, const QLocale &locale, QChar formatChar, int precision,
                  QVector<double> &ticks, QVector<double> *subTicks, QVector<QString> *tickLabels) override;

protected:
    QVector<QString> createLabelVector(const QVector<double> &ticks, const QLocale &locale, QChar formatChar,
                                       int precision) override;

private:
    double m_scale = 1.0;
    double m_offset = 0.0;
};

// Gives the four axes of the chart a NumberTicker each.
void useNumberTicks(QCustomPlot *chart);
// The axis's NumberTicker; null when it has another ticker.
NumberTicker *numberTicker(const QCPAxis *axis);
