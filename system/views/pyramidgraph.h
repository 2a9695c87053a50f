#pragma once
#include "minmaxpyramid.h"

#include <qcustomplot.h>

// A line graph of points in ascending key order that draws millions of
// points as fast as a few thousand: for each pixel column of the view it
// draws the first, lowest, highest and last point that fall into it, taken
// from a min/max pyramid built as the points arrive. The picture is the one
// that drawing every point gives, pixel for pixel.
//
// Points are added and removed only through appendPoints() and clearPoints(),
// which keep the pyramid in step with the data container.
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
    MinMaxPyramid m_pyramid;
};
