/*
 * Turns a wheel event into a scaling of the chart's bottom and left axes about the mouse position.
 */
#include "wheelzoom.h"

#include <QWheelEvent>
#include <cmath>
#include <qcustomplot.h>

void zoomByWheel(QCustomPlot *chart, const QWheelEvent *event)
{
    // With Shift some platforms turn the wheel sideways: either direction counts.
    const QPoint angle = event->angleDelta();
    const double notches = (angle.y() != 0 ? angle.y() : angle.x()) / 120.0;
    if (notches == 0.0)
        return;
    // One notch forward gives 0.85 and one back 1 / 0.85, about 1.18, so opposite turns cancel
    // out; fractions of a notch scale in proportion.
    const double factor = std::pow(0.85, notches);
    const QPointF at = event->position();
    QCPAxisRect *rect = chart->axisRect();
    QCPAxis *x = rect->axis(QCPAxis::atBottom);
    QCPAxis *y = rect->axis(QCPAxis::atLeft);
    x->scaleRange(factor, x->pixelToCoord(at.x()));
    if (!(event->modifiers() & Qt::ShiftModifier))
        y->scaleRange(factor, y->pixelToCoord(at.y()));
}
