#include "chartstyle.h"

#include "numberticker.h"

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
