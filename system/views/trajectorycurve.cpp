/*
 * Paints a trajectory as one image kept between paints. setPoints() and showPoints() only record
 * what is to be seen; draw() does the work at the next repaint, rebuilding the image when the
 * mapping to device pixels has changed and otherwise adding the points not yet in it.
 */
#include "trajectorycurve.h"

#include <algorithm>
#include <cmath>

TrajectoryCurve::TrajectoryCurve(QCPAxis *keyAxis, QCPAxis *valueAxis)
    : QCPCurve(keyAxis, valueAxis)
{
    // The picture is drawn pixel for pixel: no half-pixel shift.
    setAntialiased(false);
}

void TrajectoryCurve::setPoints(const PortraitPoints &points)
{
    m_points = points;
    m_shown = 0;
    // The kept picture belongs to the old points, and an unchanged mapping alone would let draw()
    // reuse it.
    m_rasterValid = false;
    m_rasterCount = 0;
}

void TrajectoryCurve::showPoints(size_t count)
{
    m_shown = std::min(count, m_points.size());
}

void TrajectoryCurve::clearPoints()
{
    setPoints(PortraitPoints());
}

void TrajectoryCurve::draw(QCPPainter *painter)
{
    QCPAxis *key = mKeyAxis.data();
    QCPAxis *value = mValueAxis.data();
    if (m_shown == 0 || !key || !value || mPen.style() == Qt::NoPen)
        return;

    // Draw in the device's pixels (a picture export or print may scale the
    // painter); any other transform keeps the chart's own pixels.
    const QTransform device = painter->deviceTransform();
    // Transform types are ordered none, translate, scale, then rotation and beyond, so this
    // accepts the first three.
    const bool scaled = device.type() <= QTransform::TxScale;
    const double sx = scaled ? device.m11() : 1.0;
    const double sy = scaled ? device.m22() : 1.0;
    const double dx = scaled ? device.dx() : 0.0;
    const double dy = scaled ? device.dy() : 0.0;

    // Linear axes: pixel = coordToPixel(0) + coordinate * (coordToPixel(1) - coordToPixel(0)).
    const double x0 = key->coordToPixel(0.0);
    const double y0 = value->coordToPixel(0.0);
    RasterMapping mapping;
    // With sx 2, dx 0 and coordinates 0 and 1 at pixels 100 and 150, the scale is 100 and the
    // offset 200: coordinate 0.5 lands on 250, twice its chart pixel 125.
    mapping.xScale = sx * (key->coordToPixel(1.0) - x0);
    mapping.xOffset = sx * x0 + dx;
    mapping.yScale = sy * (value->coordToPixel(1.0) - y0);
    mapping.yOffset = sy * y0 + dy;
    // The chart lets a plottable paint its axis rectangle moved up by one pixel.
    const QRectF clip(clipRect().translated(0, -1));
    const QRectF devicePixels = QRectF(QPointF(clip.left() * sx + dx, clip.top() * sy + dy),
                                       QPointF(clip.right() * sx + dx, clip.bottom() * sy + dy))
                                    .normalized();
    // QRect includes its last pixel, hence the - 1: edges 10.5 and 20.5 give pixels 10 to 20.
    mapping.pixels = QRect(QPoint(int(std::floor(devicePixels.left())), int(std::floor(devicePixels.top()))),
                           QPoint(int(std::ceil(devicePixels.right())) - 1, int(std::ceil(devicePixels.bottom())) - 1));
    mapping.penWidth = std::max(1, int(std::lround(mPen.widthF() * std::max(std::abs(sx), std::abs(sy)))));
    mapping.colour = mPen.color().rgba();

    if (!m_rasterValid || !(mapping == m_raster.mapping())) {
        m_raster.reset(mapping);
        // Back to zero so that the append below draws every shown point into the emptied picture.
        m_rasterCount = 0;
        m_rasterValid = true;
    }
    if (m_rasterCount < m_shown) {
        // The raster remembers the last pixel it reached, so the new points join the line already
        // drawn.
        m_raster.append(m_points, m_rasterCount, m_shown);
        m_rasterCount = m_shown;
    }

    const QRect &pixels = m_raster.mapping().pixels;
    // Undoes the device transform, so each image pixel falls on one device pixel. Left plus width
    // is used because right() is one less.
    const QRectF target(QPointF((pixels.left() - dx) / sx, (pixels.top() - dy) / sy),
                        QPointF((pixels.left() + pixels.width() - dx) / sx, (pixels.top() + pixels.height() - dy) / sy));
    painter->drawImage(target.normalized(), m_raster.image());
}
