/*
 * Builds a chart in the common look and hangs a pop-up menu on it.
 */
#include "chartstyle.h"

#include "numberticker.h"

#include <QMenu>
#include <qcustomplot.h>

QCustomPlot *makeChart(QWidget *parent, const QString &name)
{
    auto *chart = new QCustomPlot(parent);
    chart->setObjectName(name);
    chart->setBackground(Qt::white);
    chart->setNoAntialiasingOnDrag(true);
    chart->setPlottingHint(QCP::phCacheLabels, true);
    useNumberTicks(chart);
    return chart;
}

void usePopup(QCustomPlot *chart, QMenu *popup)
{
    chart->setContextMenuPolicy(Qt::CustomContextMenu);
    // The popup is the context object, so the connection ends with it. The signal gives widget
    // coordinates, hence mapToGlobal().
    QObject::connect(chart, &QWidget::customContextMenuRequested, popup,
                     [chart, popup](const QPoint &at) { popup->popup(chart->mapToGlobal(at)); });
}
