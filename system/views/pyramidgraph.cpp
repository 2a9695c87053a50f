#include "pyramidgraph.h"

#include <algorithm>

PyramidGraph::PyramidGraph(QCPAxis *keyAxis, QCPAxis *valueAxis)
    : QCPGraph(keyAxis, valueAxis)
{
    // The reduction below replaces QCustomPlot's own sampling.
    setAdaptiveSampling(false);
}

void PyramidGraph::appendPoints(QVector<QCPGraphData> points)
{
    // Through a small buffer: the points may be tens of millions.
    constexpr qsizetype kChunk = 4096;
    double values[kChunk];
    for (qsizetype from = 0; from < points.size(); from += kChunk) {
        const qsizetype count = std::min(kChunk, points.size() - from);
        for (qsizetype i = 0; i < count; ++i)
            values[i] = points[from + i].value;
        m_pyramid.append(values, size_t(count));
    }
    data()->add(points, true);
}

void PyramidGraph::clearPoints()
{
    data()->clear();
    m_pyramid.clear();
}

void PyramidGraph::getOptimizedLineData(QVector<QCPGraphData> *lineData,
                                        const QCPGraphDataContainer::const_iterator &begin,
                                        const QCPGraphDataContainer::const_iterator &end) const
{
    const auto first = mDataContainer->constBegin();
    const size_t from = size_t(begin - first);
    const size_t to = size_t(end - first);
    QCPAxis *keys = mKeyAxis.data();
    const double pixelSpan = std::abs(keys->coordToPixel((end - 1)->key) - keys->coordToPixel(begin->key));
    if (m_pyramid.size() != size_t(mDataContainer->size()) || keys->rangeReversed()
        || to - from < 2 * size_t(pixelSpan) + 8) {
        // Few points (or data set from outside): every point is drawn.
        lineData->clear();
        lineData->reserve(int(to - from));
        std::copy(begin, end, std::back_inserter(*lineData));
        return;
    }

    const auto valueAt = [&first](size_t i) { return (first + i)->value; };
    lineData->clear();
    lineData->reserve(int(4 * pixelSpan + 16));
    size_t i = from;
    while (i < to) {
        // Points i ... j-1 fall into the pixel column of point i.
        const double column = std::floor(keys->coordToPixel((first + i)->key));
        const size_t j = size_t(std::partition_point(first + i + 1, first + to, [&](const QCPGraphData &p) {
                                    return std::floor(keys->coordToPixel(p.key)) <= column;
                                }) - first);
        // The column's first, lowest, highest and last points, in their order.
        lineData->append(*(first + i));
        if (j - i > 2) {
            const MinMaxPyramid::Range r = m_pyramid.range(i + 1, j - 1, valueAt);
            lineData->append(*(first + std::min(r.minIndex, r.maxIndex)));
            if (r.minIndex != r.maxIndex)
                lineData->append(*(first + std::max(r.minIndex, r.maxIndex)));
        }
        if (j - i > 1)
            lineData->append(*(first + (j - 1)));
        i = j;
    }
}
