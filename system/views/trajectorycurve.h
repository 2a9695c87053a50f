#pragma once
#include "pixelpolyline.h"

#include <qcustomplot.h>
#include <span>
#include <vector>

// The line of a portrait: points kept in the order added, so the line is the
// trajectory in time order (a graph would sort them by x).
//
// The points live in a compact array of their own, not in the curve's data
// container, and are drawn through a PixelPolyline: a million-point
// trajectory paints as the few thousand points its pixels can show. The
// reduction is cached for the current axis ranges, chart size and painter
// scale; points added since the last paint extend it, so an animation frame
// costs the points it adds. A zoom or a resize rebuilds it once.
//
// Drawn without antialiasing: the reduced line then lights exactly the
// pixels the full one would.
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
    // Points the last paint drew (after the reduction).
    size_t drawnPointCount() const { return m_reduced.size(); }

protected:
    void draw(QCPPainter *painter) override;

private:
    std::vector<QPointF> m_points;
    PixelPolyline m_reduced;
    size_t m_reducedCount = 0; // points of m_points that m_reduced has taken in
    bool m_reducedValid = false;
};
