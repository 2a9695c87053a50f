#pragma once
#include "graphcurve.h"
#include "minmaxpyramid.h"

#include <qcustomplot.h>

// A line graph that draws a curve of millions of points as fast as a few
// thousand, without a copy of them: it reads its points from the curve it is
// given (GraphCurve) and, for each pixel column of the view, draws the first,
// lowest, highest and last point that fall into it, taken from a min/max
// pyramid built as points are shown. Lines are drawn without antialiasing, so
// the picture is the one that drawing every point gives, pixel for pixel.
//
// QCustomPlot's own data container stays empty; the one-dimensional data
// interface (dataCount(), dataMainKey(), ...) answers for the points shown,
// so a read-out or a test reads the graph as any other. The reduction to
// pixel columns is kept while the key axis's pixels stay, so a repaint after
// more points are shown reduces only the columns the new points fall into.
class PyramidGraph : public QCPGraph
{
    Q_OBJECT
public:
    PyramidGraph(QCPAxis *keyAxis, QCPAxis *valueAxis);

    // Takes the curve to draw, none of its points shown yet.
    void setCurve(GraphCurve curve);
    // Shows points 0 ... count-1 of the curve (clipped to it); points once
    // shown stay shown until clearPoints() or setCurve().
    void showPoints(size_t count);
    // Shows nothing and lets go of the curve.
    void clearPoints();

    const GraphCurve &curve() const { return m_curve; }
    size_t pointCount() const { return m_shown; }
    // Shown point p: its key and its value as drawn.
    QCPGraphData point(size_t p) const { return {m_curve.key(p), m_curve.drawn(p)}; }
    // What a paint draws for the visible keys: every visible point, or the
    // reduction to pixel columns where there are many more points than columns.
    QVector<QCPGraphData> visibleLine() const;

    int dataCount() const override { return int(m_shown); }
    double dataMainKey(int index) const override { return m_curve.key(size_t(index)); }
    double dataSortKey(int index) const override { return dataMainKey(index); }
    double dataMainValue(int index) const override { return m_curve.drawn(size_t(index)); }
    QCPRange dataValueRange(int index) const override;
    QPointF dataPixelPosition(int index) const override;
    int findBegin(double sortKey, bool expandedRange = true) const override;
    int findEnd(double sortKey, bool expandedRange = true) const override;

protected:
    void draw(QCPPainter *painter) override;

private:
    // The pixel columns of points [from, to) under one mapping of keys to pixels.
    struct Reduction
    {
        QCPRange keyRange;
        QCPAxis::ScaleType scale = QCPAxis::stLinear;
        QRect axisRect;
        size_t from = 0;
        size_t to = 0; // nothing reduced while to == from
        size_t lastColumn = 0;        // the first point of the last column
        qsizetype lastColumnLine = 0; // where that column's points start in line
        QVector<QCPGraphData> line;
    };
    // The first shown point whose key is not below key.
    size_t firstAtOrAfter(double key) const;
    bool reductionFits(size_t from, size_t to) const;
    // Reduces points [i, to) column by column onto m_reduction.
    void reduceColumns(size_t i, size_t to) const;

    GraphCurve m_curve;
    size_t m_shown = 0;
    MinMaxPyramid m_pyramid;
    mutable Reduction m_reduction;
};
