#pragma once
#include "outputnames.h"

#include <QImage>
#include <QList>
#include <QString>

class QCustomPlot;
class QPrinter;

// Printing and saving a page's charts. A page with several charts (the five
// schedules) becomes one picture with the charts stacked in their order.

// Saves the charts at their on-screen size: BMP or PNG as pixels, PDF and
// SVG as vector drawing. The file is replaced atomically; on failure the old file
// is intact and error names the file and the reason.
bool saveChartsPicture(const QList<QCustomPlot *> &charts, const QString &path, PictureFormat format,
                       QString *error);

// The charts as pixels at their on-screen size, as BMP and PNG hold them
// (and Ctrl+C copies them).
QImage chartsImage(const QList<QCustomPlot *> &charts);

// Prints the charts in landscape, stretched to the printable area less a
// margin of marginFraction of it on every side (0.05 for 5 %), then gives
// the printer back its previous orientation.
bool printCharts(const QList<QCustomPlot *> &charts, QPrinter &printer, double marginFraction, QString *error);
