/*
 * Adds zooming and panning to a chart by filtering its mouse events and listening to its selection
 * rectangle. Wheel and left double-click are handled in eventFilter() and go no further, while a
 * left drag passes through to the chart, whose rectangle comes back through accepted(). The ranges
 * held in m_xLower to m_yUpper are what undoZoom() returns to. m_zoomed makes zoomUndone() fire
 * only after a zoom.
 */
#include "chartzoom.h"

#include "wheelzoom.h"

#include <QMouseEvent>
#include <qcustomplot.h>

ChartZoom::ChartZoom(QCustomPlot *chart)
    : QObject(chart)
    , m_chart(chart)
    , m_xLower(chart->xAxis->range().lower)
    , m_xUpper(chart->xAxis->range().upper)
    , m_yLower(chart->yAxis->range().lower)
    , m_yUpper(chart->yAxis->range().upper)
{
    chart->setSelectionRectMode(QCP::srmCustom);
    chart->selectionRect()->setPen(QPen(Qt::black, 1, Qt::DotLine));
    chart->selectionRect()->setBrush(Qt::NoBrush);
    connect(chart->selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect &rect, QMouseEvent *event) {
                // The rectangle comes normalised; the drag's direction is in the release.
                const bool backwards = event->pos().x() < rect.center().x();
                // A drag from x 200 to 100 gives a rectangle centred on 150 and a release at 100,
                // so it counts as backwards. A forward drag of two pixels or less in either
                // direction does nothing.
                if (backwards)
                    undoZoom();
                else if (rect.width() > 2 && rect.height() > 2)
                    zoomTo(rect);
            });
    chart->installEventFilter(this);
}

void ChartZoom::zoomTo(const QRect &pixels)
{
    m_chart->xAxis->setRange(m_chart->xAxis->pixelToCoord(pixels.left()),
                             m_chart->xAxis->pixelToCoord(pixels.right()));
    // Pixels count downwards, so the bottom edge gives the lower bound.
    m_chart->yAxis->setRange(m_chart->yAxis->pixelToCoord(pixels.bottom()),
                             m_chart->yAxis->pixelToCoord(pixels.top()));
    m_zoomed = true;
    emit zoomed();
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void ChartZoom::zoomedBy(const QWheelEvent *wheel)
{
    zoomByWheel(m_chart, wheel);
    m_zoomed = true;
    emit zoomed();
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void ChartZoom::keepCurrentRanges()
{
    m_xLower = m_chart->xAxis->range().lower;
    m_xUpper = m_chart->xAxis->range().upper;
    m_yLower = m_chart->yAxis->range().lower;
    m_yUpper = m_chart->yAxis->range().upper;
    const bool wasZoomed = m_zoomed;
    // Cleared before the signal, so a slot asking isZoomed() already gets false.
    m_zoomed = false;
    if (wasZoomed)
        emit zoomUndone();
}

void ChartZoom::undoZoom()
{
    m_chart->xAxis->setRange(m_xLower, m_xUpper);
    m_chart->yAxis->setRange(m_yLower, m_yUpper);
    const bool wasZoomed = m_zoomed;
    m_zoomed = false;
    if (wasZoomed)
        emit zoomUndone();
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

bool ChartZoom::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched != m_chart)
        return false;
    if (type == QEvent::Wheel) {
        zoomedBy(static_cast<QWheelEvent *>(event));
        return true;
    }
    if (type == QEvent::MouseButtonDblClick) {
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        undoZoom();
        return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::MiddleButton) {
            m_panning = true;
            m_panFrom = mouse->pos();
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (m_panning) {
            const QPoint delta = mouse->pos() - m_panFrom;
            m_panFrom = mouse->pos();
            QCPAxis *x = m_chart->xAxis;
            QCPAxis *y = m_chart->yAxis;
            // Moves by the mouse's latest step only, since m_panFrom follows it. With 0 to 24
            // across 240 pixels, 10 pixels to the right shift the range by -1, and the curve stays
            // under the mouse.
            x->moveRange(x->pixelToCoord(0) - x->pixelToCoord(delta.x()));
            y->moveRange(y->pixelToCoord(0) - y->pixelToCoord(delta.y()));
            m_chart->replot(QCustomPlot::rpQueuedReplot);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::MiddleButton && m_panning) {
            m_panning = false;
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
