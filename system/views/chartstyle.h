#pragma once
#include <QString>

class QCustomPlot;
class QWidget;

// A chart as every view starts it: white background, the given objectName.
QCustomPlot *makeChart(QWidget *parent, const QString &name);
