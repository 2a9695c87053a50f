#pragma once
#include "trajectoryraster.h"

#include <qcustomplot.h>
#include <span>
#include <vector>

// The line of a portrait: points kept in the order added, so the line is the
// trajectory in time order (a graph would sort them by x).
//
// The points live in a compact array of their own, not in the curve's data
// container, and are drawn through a TrajectoryRaster: a million-point
// trajectory paints as one picture of the pixels it passes through. The
// picture is kept for the current axis ranges, chart size, pen and painter
// scale; points added since the last paint are drawn into it, so an
// animation frame costs the points it adds. A zoom or a resize redraws it
// once from all the points.
class TrajectoryCurve : public QCPCurve
{
    Q_OBJECT
public:
    TrajectoryCurve(QCPAxis *keyAxis, QCPAxis *valueAxis);

    void reserve(size_t points) { m_points.reserve(points); }
    void append(QPointF point) { m_points.push_back(point); }
    void clearPoints();

    std::span<const QPointF> points() const { return m_points; }
    size_t pointCount() const { return m_points.size(); }
    // Steps between pixels that the last paint drew: the reduced line's size.
    size_t drawnPointCount() const { return m_raster.steps(); }
    // The picture of the last paint.
    const QImage &picture() const { return m_raster.image(); }

protected:
    void draw(QCPPainter *painter) override;

private:
    std::vector<QPointF> m_points;
    TrajectoryRaster m_raster;
    size_t m_rasterCount = 0; // points of m_points that m_raster has drawn
    bool m_rasterValid = false;
};
