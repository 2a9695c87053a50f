#include "pyramidgraph.h"

#include "parallelfor.h"

#include <algorithm>
#include <vector>

PyramidGraph::PyramidGraph(QCPAxis *keyAxis, QCPAxis *valueAxis)
    : QCPGraph(keyAxis, valueAxis)
{
    setLineStyle(lsLine);
    // The reduction below replaces QCustomPlot's own sampling.
    setAdaptiveSampling(false);
    // Antialiased, a column's few reduced lines would shade it lighter than
    // its hundreds of points do, and a dense column costs many times more.
    setAntialiased(false);
}

void PyramidGraph::setCurve(GraphCurve curve)
{
    clearPoints();
    m_curve = std::move(curve);
}

void PyramidGraph::showPoints(size_t count)
{
    count = std::min(count, m_curve.size());
    constexpr size_t kFanout = MinMaxPyramid::kFanout;
    while (m_shown < count && m_shown % kFanout != 0) {
        m_pyramid.append(m_curve.drawn(m_shown));
        ++m_shown;
    }
    // Whole blocks of the drawn values, measured in pieces on every core:
    // 50 M points at once take the window's thread a few milliseconds.
    const size_t blocks = (count - m_shown) / kFanout;
    if (blocks > 0) {
        constexpr size_t kPieceBlocks = 4096;
        std::vector<MinMaxPyramid::Range> measured(blocks);
        const size_t start = m_shown;
        parallelFor(std::ptrdiff_t((blocks + kPieceBlocks - 1) / kPieceBlocks), [&](std::ptrdiff_t piece) {
            double drawn[kFanout];
            const size_t end = std::min(blocks, (size_t(piece) + 1) * kPieceBlocks);
            for (size_t b = size_t(piece) * kPieceBlocks; b < end; ++b) {
                const size_t first = start + b * kFanout;
                for (size_t i = 0; i < kFanout; ++i)
                    drawn[i] = m_curve.drawn(first + i);
                measured[b] = MinMaxPyramid::blockOf(drawn, first);
            }
        });
        m_pyramid.appendBlocks(measured.data(), blocks);
        m_shown += blocks * kFanout;
    }
    while (m_shown < count) {
        m_pyramid.append(m_curve.drawn(m_shown));
        ++m_shown;
    }
}

void PyramidGraph::clearPoints()
{
    m_curve = GraphCurve();
    m_shown = 0;
    m_pyramid.clear();
    m_reduction = Reduction();
}

QCPRange PyramidGraph::dataValueRange(int index) const
{
    const double value = dataMainValue(index);
    return {value, value};
}

QPointF PyramidGraph::dataPixelPosition(int index) const
{
    return coordsToPixels(dataMainKey(index), dataMainValue(index));
}

size_t PyramidGraph::firstAtOrAfter(double key) const
{
    size_t low = 0;
    size_t high = m_shown;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (m_curve.key(middle) < key)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int PyramidGraph::findBegin(double sortKey, bool expandedRange) const
{
    // As QCustomPlot's containers answer: with expandedRange one point more
    // outside, so that a line leaving the view is drawn to its edge.
    const size_t first = firstAtOrAfter(sortKey);
    return int(expandedRange && first > 0 ? first - 1 : first);
}

int PyramidGraph::findEnd(double sortKey, bool expandedRange) const
{
    size_t low = 0;
    size_t high = m_shown;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (m_curve.key(middle) <= sortKey)
            low = middle + 1;
        else
            high = middle;
    }
    return int(expandedRange && low < m_shown ? low + 1 : low);
}

void PyramidGraph::draw(QCPPainter *painter)
{
    if (m_shown == 0 || !mKeyAxis || !mValueAxis || mKeyAxis->range().size() <= 0)
        return;
    const QVector<QPointF> lines = dataToLines(visibleLine());
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    drawLinePlot(painter, lines);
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

QVector<QCPGraphData> PyramidGraph::visibleLine() const
{
    const QCPAxis *keys = mKeyAxis.data();
    const size_t from = size_t(findBegin(keys->range().lower));
    const size_t to = size_t(findEnd(keys->range().upper));
    if (from >= to)
        return {};
    const double pixelSpan = std::abs(keys->coordToPixel(m_curve.key(to - 1)) - keys->coordToPixel(m_curve.key(from)));
    if (keys->rangeReversed() || to - from < 2 * size_t(pixelSpan) + 8) {
        // Few points: every point is drawn.
        m_reduction = Reduction();
        QVector<QCPGraphData> line;
        line.reserve(qsizetype(to - from));
        for (size_t p = from; p < to; ++p)
            line.append(point(p));
        return line;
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
    return r.line;
}

void PyramidGraph::reduceColumns(size_t i, size_t to) const
{
    Reduction &r = m_reduction;
    const QCPAxis *keys = mKeyAxis.data();
    const GraphCurve &curve = m_curve;
    const auto drawnAt = [&curve](size_t k) { return curve.drawn(k); };
    const double spacing = (curve.key(to - 1) - curve.key(r.from)) / double(to - r.from - 1);
    while (i < to) {
        r.lastColumn = i;
        r.lastColumnLine = r.line.size();
        // Points i ... j-1 fall into the pixel column of point i.
        const double column = std::floor(keys->coordToPixel(curve.key(i)));
        // The first point past the column: guessed from the mean spacing (exact
        // for evenly spaced keys, as every view's are), searched by key when the
        // guess is far off, then settled by the pixel rule itself, so that
        // float rounding at the edge cannot move a point.
        const double edge = keys->pixelToCoord(column + 1);
        const auto pastEdge = [&](size_t k) { return std::floor(keys->coordToPixel(curve.key(k))) > column; };
        size_t j = std::clamp(i + 1 + size_t(std::max(0.0, (edge - curve.key(i)) / spacing)), i + 1, to);
        const auto settle = [&](size_t limit) {
            size_t steps = 0;
            while (j > i + 1 && pastEdge(j - 1) && steps++ < limit)
                --j;
            while (j < to && !pastEdge(j) && steps++ < limit)
                ++j;
            return steps <= limit;
        };
        if (!settle(64)) {
            j = std::clamp(firstAtOrAfter(edge), i + 1, to);
            settle(to);
        }
        // The column's first, lowest, highest and last points, in their order.
        r.line.append(point(i));
        if (j - i > 2) {
            const MinMaxPyramid::Range extremes = m_pyramid.range(i + 1, j - 1, drawnAt);
            r.line.append(point(std::min(extremes.minIndex, extremes.maxIndex)));
            if (extremes.minIndex != extremes.maxIndex)
                r.line.append(point(std::max(extremes.minIndex, extremes.maxIndex)));
        }
        if (j - i > 1)
            r.line.append(point(j - 1));
        i = j;
    }
    r.to = to;
}
