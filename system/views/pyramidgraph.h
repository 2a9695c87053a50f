#pragma once
#include "minmaxpyramid.h"

#include <qcustomplot.h>

// A line graph of points in ascending key order that draws millions of
// points as fast as a few thousand: for each pixel column of the view it
// draws the first, lowest, highest and last point that fall into it, taken
// from a min/max pyramid built as the points arrive. Lines are drawn without
// antialiasing, so the picture is the one that drawing every point gives,
// pixel for pixel.
//
// Points are added and removed only through appendPoints() and clearPoints(),
// which keep the pyramid in step with the data container. The reduction to
// pixel columns is kept while the key axis's pixels stay, so a repaint after
// an append reduces only the columns the new points fall into.
class PyramidGraph : public QCPGraph
{
    Q_OBJECT
public:
    PyramidGraph(QCPAxis *keyAxis, QCPAxis *valueAxis);

    // Adds points whose keys are not below the last key present. Into an
    // empty graph the vector is taken over without a copy.
    void appendPoints(QVector<QCPGraphData> points);
    void clearPoints();

protected:
    void getOptimizedLineData(QVector<QCPGraphData> *lineData, const QCPGraphDataContainer::const_iterator &begin,
                              const QCPGraphDataContainer::const_iterator &end) const override;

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
    bool reductionFits(size_t from, size_t to) const;
    // Reduces points [i, to) column by column onto m_reduction.
    void reduceColumns(size_t i, size_t to) const;

    MinMaxPyramid m_pyramid;
    mutable Reduction m_reduction;
};
