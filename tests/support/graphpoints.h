#pragma once
#include <QList>
#include <QPointF>
#include <qcustomplot.h>

// A graph's points as (key, value) pairs, read through the plottable's data
// interface, which the views' graphs answer without a container of points.
inline QList<QPointF> graphPoints(const QCPGraph *graph)
{
    QList<QPointF> points;
    for (int i = 0; i < graph->dataCount(); ++i)
        points.append(QPointF(graph->dataMainKey(i), graph->dataMainValue(i)));
    return points;
}
