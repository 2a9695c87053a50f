#include "pyramidgraph.h"

#include <algorithm>

PyramidGraph::PyramidGraph(QCPAxis *keyAxis, QCPAxis *valueAxis)
    : QCPGraph(keyAxis, valueAxis)
{
    // The reduction below replaces QCustomPlot's own sampling.
    setAdaptiveSampling(false);
    // Antialiased, a column's few reduced lines would shade it lighter than
    // its hundreds of points do, and a dense column costs many times more.
    setAntialiased(false);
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
    // An empty vector set in the container's place gives its memory back;
    // clear() would keep the capacity (800 MB for a spline of 10^6 samples).
    data()->set(QVector<QCPGraphData>(), true);
    m_pyramid.clear();
    m_reduction = Reduction();
}

bool PyramidGraph::reductionFits(size_t from, size_t to) const
{
    const QCPAxis *keys = mKeyAxis.data();
    const Reduction &r = m_reduction;
    // Points only ever join at the end, so columns before the last one stay
    // as they were while the keys fall on the same pixels.
    return r.to > r.from && r.from == from && r.to <= to && r.keyRange == keys->range()
           && r.scale == keys->scaleType() && r.axisRect == keys->axisRect()->rect();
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
        m_reduction = Reduction();
        lineData->clear();
        lineData->reserve(int(to - from));
        std::copy(begin, end, std::back_inserter(*lineData));
        return;
    }

    Reduction &r = m_reduction;
    if (reductionFits(from, to)) {
        // The last column may gain points: it is reduced again.
        r.line.resize(r.lastColumnLine);
        reduceColumns(r.lastColumn, to);
    } else {
        r = Reduction{keys->range(), keys->scaleType(), keys->axisRect()->rect(), from, from, from, 0, {}};
        r.line.reserve(qsizetype(4 * pixelSpan + 16));
        reduceColumns(from, to);
    }
    *lineData = r.line;
}

void PyramidGraph::reduceColumns(size_t i, size_t to) const
{
    Reduction &r = m_reduction;
    const auto first = mDataContainer->constBegin();
    const QCPAxis *keys = mKeyAxis.data();
    const auto valueAt = [&first](size_t k) { return (first + k)->value; };
    const double spacing = ((first + (to - 1))->key - (first + r.from)->key) / double(to - r.from - 1);
    while (i < to) {
        r.lastColumn = i;
        r.lastColumnLine = r.line.size();
        // Points i ... j-1 fall into the pixel column of point i.
        const double column = std::floor(keys->coordToPixel((first + i)->key));
        // The first point past the column: guessed from the mean spacing (exact
        // for evenly spaced keys, as every view's are), searched by key when the
        // guess is far off, then settled by the pixel rule itself, so that
        // float rounding at the edge cannot move a point.
        const double edge = keys->pixelToCoord(column + 1);
        const auto pastEdge = [&](size_t k) { return std::floor(keys->coordToPixel((first + k)->key)) > column; };
        size_t j = std::clamp(i + 1 + size_t(std::max(0.0, (edge - (first + i)->key) / spacing)), i + 1, to);
        const auto settle = [&](size_t limit) {
            size_t steps = 0;
            while (j > i + 1 && pastEdge(j - 1) && steps++ < limit)
                --j;
            while (j < to && !pastEdge(j) && steps++ < limit)
                ++j;
            return steps <= limit;
        };
        if (!settle(64)) {
            j = size_t(std::lower_bound(first + i + 1, first + to, edge,
                                        [](const QCPGraphData &p, double key) { return p.key < key; })
                       - first);
            settle(to);
        }
        // The column's first, lowest, highest and last points, in their order.
        r.line.append(*(first + i));
        if (j - i > 2) {
            const MinMaxPyramid::Range extremes = m_pyramid.range(i + 1, j - 1, valueAt);
            r.line.append(*(first + std::min(extremes.minIndex, extremes.maxIndex)));
            if (extremes.minIndex != extremes.maxIndex)
                r.line.append(*(first + std::max(extremes.minIndex, extremes.maxIndex)));
        }
        if (j - i > 1)
            r.line.append(*(first + (j - 1)));
        i = j;
    }
    r.to = to;
}
