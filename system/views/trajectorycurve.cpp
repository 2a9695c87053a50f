#include "trajectorycurve.h"

#include <algorithm>

TrajectoryCurve::TrajectoryCurve(QCPAxis *keyAxis, QCPAxis *valueAxis)
    : QCPCurve(keyAxis, valueAxis)
{
    setAntialiased(false);
}

void TrajectoryCurve::clearPoints()
{
    m_points.clear();
    m_points.shrink_to_fit();
    m_reducedValid = false;
    m_reducedCount = 0;
}

void TrajectoryCurve::draw(QCPPainter *painter)
{
    QCPAxis *key = mKeyAxis.data();
    QCPAxis *value = mValueAxis.data();
    if (m_points.empty() || !key || !value || mPen.style() == Qt::NoPen)
        return;

    // Reduce in the device's pixels (a picture export or print may scale the
    // painter); any other transform keeps the chart's own pixels.
    const QTransform device = painter->deviceTransform();
    const bool scaled = device.type() <= QTransform::TxScale;
    const double sx = scaled ? device.m11() : 1.0;
    const double sy = scaled ? device.m22() : 1.0;
    const double dx = scaled ? device.dx() : 0.0;
    const double dy = scaled ? device.dy() : 0.0;

    // Linear axes: pixel = coordToPixel(0) + coordinate * (coordToPixel(1) - coordToPixel(0)).
    const double x0 = key->coordToPixel(0.0);
    const double y0 = value->coordToPixel(0.0);
    PixelMapping mapping;
    mapping.xScale = sx * (key->coordToPixel(1.0) - x0);
    mapping.xOffset = sx * x0 + dx;
    mapping.yScale = sy * (value->coordToPixel(1.0) - y0);
    mapping.yOffset = sy * y0 + dy;
    const QRectF clip(clipRect());
    mapping.visible = QRectF(QPointF(clip.left() * sx + dx, clip.top() * sy + dy),
                             QPointF(clip.right() * sx + dx, clip.bottom() * sy + dy))
                          .normalized();
    mapping.margin = std::max(1.0, mPen.widthF() * std::max(std::abs(sx), std::abs(sy))) + 2.0;

    if (!m_reducedValid || !(mapping == m_reduced.mapping())) {
        m_reduced.reset(mapping);
        m_reducedCount = 0;
        m_reducedValid = true;
    }
    if (m_reducedCount < m_points.size()) {
        m_reduced.append(std::span<const QPointF>(m_points).subspan(m_reducedCount));
        m_reducedCount = m_points.size();
    }

    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    applyDefaultAntialiasingHint(painter);
    m_reduced.forEachStretch([&](QPointF *stretch, size_t count) {
        for (size_t i = 0; i < count; ++i)
            stretch[i] = QPointF((stretch[i].x() - dx) / sx, (stretch[i].y() - dy) / sy);
        painter->drawPolyline(stretch, int(count));
    });
}
