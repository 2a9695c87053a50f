/*
 * Paints line graphs as ribbons with depth, inside the chart's own layers. setEnabled swaps the
 * flat drawing for this one by hiding the graphs and the grid and widening the margins, and puts
 * the remembered state back when turned off. On a replot draw() paints the walls and then one
 * ribbon per graph from the back row forward, so the painting order alone decides what covers
 * what. Depth is a plain offset, equally far right and up, without perspective.
 */
#include "ribbon3dlayer.h"

#include "pyramidgraph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

const QString kLayerName = QStringLiteral("ribbons3d");
constexpr int kShades = 6; // lit ... shaded steps of a ribbon's faces

QColor mixed(const QColor &a, const QColor &b, double share)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * share),
                            float(a.greenF() + (b.greenF() - a.greenF()) * share),
                            float(a.blueF() + (b.blueF() - a.blueF()) * share));
}

// 0 for a face that runs flat (seen from above, lit) to kShades - 1 for a
// steep one (seen from the side, in shade).
int shadeOf(QPointF from, QPointF to)
{
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    const double length = std::hypot(dx, dy);
    // The sine of the segment's angle in pixels, so a segment at 45 degrees gives 0.707 * 5 = 3.54
    // and shade 4. Two points on the same spot have length 0 and count as flat instead of dividing
    // by zero.
    const double steepness = length > 0 ? std::abs(dy) / length : 0.0;
    return int(std::lround(steepness * (kShades - 1)));
}

QPolygonF shifted(const std::vector<QPointF> &points, size_t from, size_t to, QPointF by)
{
    QPolygonF polygon;
    polygon.reserve(qsizetype(to - from + 1));
    for (size_t i = from; i <= to; ++i)
        polygon << points[i] + by;
    return polygon;
}

} // namespace

Ribbon3DLayer::Ribbon3DLayer(QCustomPlot *chart, QList<PyramidGraph *> graphs)
    : QCPLayerable(chart)
    , m_graphs(std::move(graphs))
{
    // Above the grid (which it replaces while on) and below the flat lines.
    if (!chart->layer(kLayerName))
        chart->addLayer(kLayerName, chart->layer(QStringLiteral("grid")), QCustomPlot::limAbove);
    setLayer(kLayerName);
    setVisible(false);
}

void Ribbon3DLayer::setEnabled(bool on)
{
    // Without this, a second call with true would store the widened margins and the hidden grid as
    // the flat state, and switching off could no longer restore them.
    if (on == isEnabled())
        return;
    QCPAxisRect *rect = mParentPlot->axisRect();
    QCPGrid *grid = mParentPlot->yAxis->grid();
    if (on) {
        // Room above and to the right for the back wall.
        m_flatMargins = rect->minimumMargins();
        rect->setMinimumMargins(m_flatMargins + QMargins(0, kDepth + 8, kDepth + 8, 0));
        m_gridWasVisible = grid->visible();
        grid->setVisible(false);
    } else {
        rect->setMinimumMargins(m_flatMargins);
        grid->setVisible(m_gridWasVisible);
    }
    for (PyramidGraph *graph : m_graphs)
        graph->setVisible(!on);
    setVisible(on);
}

void Ribbon3DLayer::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    applyAntialiasingHint(painter, mAntialiased, QCP::aePlottables);
}

QRect Ribbon3DLayer::clipRect() const
{
    // Walls and ribbons reach kDepth above and to the right of the axis rectangle; clipping to the
    // rectangle alone would cut them off.
    return mParentPlot->axisRect()->rect().adjusted(0, -kDepth, kDepth, 0);
}

void Ribbon3DLayer::draw(QCPPainter *painter)
{
    const QRect front = mParentPlot->axisRect()->rect();
    drawWalls(painter, front);
    // Six graphs share the 36 pixels as rows of 6: row 0 spans 0 to 6, row 5 spans 30 to 36. The
    // max keeps an empty list from dividing by zero.
    const double rowDepth = double(kDepth) / double(std::max<qsizetype>(m_graphs.size(), 1));
    // Back rows first, so that the rows in front cover them.
    for (qsizetype row = m_graphs.size() - 1; row >= 0; --row)
        drawRibbon(painter, m_graphs[row], double(row) * rowDepth, double(row + 1) * rowDepth);
}

void Ribbon3DLayer::drawWalls(QCPPainter *painter, const QRect &front) const
{
    const QPointF depth(kDepth, -kDepth);
    const QPointF topLeft = front.topLeft(), bottomLeft = front.bottomLeft(), bottomRight = front.bottomRight();
    const QPolygonF backWall = QPolygonF(QRectF(front)).translated(depth);
    const QPolygonF leftWall({topLeft, topLeft + depth, bottomLeft + depth, bottomLeft});
    const QPolygonF floor({bottomLeft, bottomRight, bottomRight + depth, bottomLeft + depth});

    painter->setPen(QPen(QColor(160, 160, 160), 0));
    painter->setBrush(QColor(247, 247, 247));
    painter->drawPolygon(backWall);
    painter->setBrush(QColor(236, 236, 236));
    painter->drawPolygon(leftWall);
    painter->setBrush(QColor(224, 224, 224));
    painter->drawPolygon(floor);

    QCPAxis *values = mParentPlot->yAxis;
    painter->setPen(values->grid()->pen());
    painter->setBrush(Qt::NoBrush);
    for (const double tick : values->tickVector()) {
        if (!values->range().contains(tick))
            continue;
        const double y = values->coordToPixel(tick);
        painter->drawLine(QPointF(front.left(), y), QPointF(front.left(), y) + depth);
        painter->drawLine(QPointF(front.left(), y) + depth, QPointF(front.right(), y) + depth);
    }
}

void Ribbon3DLayer::drawRibbon(QCPPainter *painter, PyramidGraph *graph, double frontDepth, double backDepth) const
{
    QCPAxis *keys = graph->keyAxis();
    QCPAxis *values = graph->valueAxis();
    const QVector<QCPGraphData> line = graph->visibleLine();
    std::vector<QPointF> points;
    points.reserve(size_t(line.size()));
    for (const QCPGraphData &point : line) {
        // NaN points are dropped, so the ribbon bridges a gap with a straight face between its
        // neighbours.
        if (!std::isnan(point.value))
            points.emplace_back(keys->coordToPixel(point.key), values->coordToPixel(point.value));
    }
    if (points.size() < 2)
        return;

    const QPointF frontShift(frontDepth, -frontDepth);
    const QPointF backShift(backDepth, -backDepth);
    const QColor colour = graph->pen().color();
    std::array<QColor, kShades> shades;
    // Shade 0 is the colour half way to white, shade 5 the colour a quarter of the way to black:
    // pure red runs from about (255, 128, 128) to (191, 0, 0).
    for (int shade = 0; shade < kShades; ++shade)
        shades[size_t(shade)] = mixed(mixed(colour, Qt::white, 0.5), mixed(colour, Qt::black, 0.25),
                                      double(shade) / (kShades - 1));

    // One polygon per run of faces of the same shade: its front edge forward,
    // its back edge backward.
    size_t runStart = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const int shade = shadeOf(points[i - 1], points[i]);
        // The run ends at the last point or where the next segment has another shade. With segment
        // shades 0, 0, 3 the polygons cover points 0 to 2 and 2 to 3; point 2 belongs to both, so
        // no gap opens.
        const bool runEnds = i + 1 == points.size() || shadeOf(points[i], points[i + 1]) != shade;
        if (!runEnds)
            continue;
        QPolygonF face = shifted(points, runStart, i, frontShift);
        QPolygonF back = shifted(points, runStart, i, backShift);
        // Walking the back edge in reverse makes the outline go round the face; in the same
        // direction it would cross itself.
        std::reverse(back.begin(), back.end());
        face << back;
        const QColor &fill = shades[size_t(shade)];
        painter->setPen(QPen(fill, 0)); // the outline closes the seams between runs
        painter->setBrush(fill);
        painter->drawPolygon(face);
        runStart = i;
    }

    // The edges come after the faces, whose outlines would otherwise paint over them.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(shades[kShades - 1], 0));
    painter->drawPolyline(shifted(points, 0, points.size() - 1, backShift));
    painter->setPen(graph->pen());
    painter->drawPolyline(shifted(points, 0, points.size() - 1, frontShift));
}
