#pragma once
#include "trajectoryraster.h"

#include <qcustomplot.h>

// The line of a portrait: points in the order of the curves, so the line is
// the trajectory in time order (a graph would sort them by x).
//
// The curve holds no copy of its points: it reads them from the two curves
// it is given, scaled as a portrait scales them, and draws them through a
// TrajectoryRaster, so a 50-million-point trajectory paints as one picture of
// the pixels it passes through. The picture is kept for the current axis
// ranges, chart size, pen and painter scale; points shown since the last
// paint are drawn into it, so an animation frame costs the points it adds.
// A zoom or a resize redraws it once from all the points.
class TrajectoryCurve : public QCPCurve
{
    Q_OBJECT
public:
    TrajectoryCurve(QCPAxis *keyAxis, QCPAxis *valueAxis);

    // Takes the points to come, none of them shown yet. The arrays are the
    // caller's and must stay as they are until clearPoints() or the next call.
    void setPoints(const PortraitPoints &points);
    // Shows points 0 ... count-1 (at most all of them).
    void showPoints(size_t count);
    // Shows nothing and lets go of the arrays.
    void clearPoints();

    size_t pointCount() const { return m_shown; }
    QPointF point(size_t k) const { return m_points.at(k); }
    // Steps between pixels that the last paint drew: the reduced line's size.
    size_t drawnPointCount() const { return m_raster.steps(); }
    // The picture of the last paint.
    const QImage &picture() const { return m_raster.image(); }

protected:
    void draw(QCPPainter *painter) override;

private:
    PortraitPoints m_points;
    size_t m_shown = 0;
    TrajectoryRaster m_raster;
    size_t m_rasterCount = 0; // points the picture holds
    bool m_rasterValid = false;
};
