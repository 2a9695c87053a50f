#pragma once
#include <QString>

class QCustomPlot;
class QMenu;
class QWidget;

// A chart as every view starts it: white background, the given objectName,
// tick labels in the suite's number format on every axis (NumberTicker).
QCustomPlot *makeChart(QWidget *parent, const QString &name);

// Shows popup at the mouse when the chart is right-clicked.
void usePopup(QCustomPlot *chart, QMenu *popup);
