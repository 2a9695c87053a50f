#pragma once

class QCustomPlot;
class QWheelEvent;

// Zooms a chart about the mouse for a turn of the wheel: each notch away from
// the user shows 15 % less of both axes, each notch towards the user shows
// more; with Shift held, the horizontal axis alone. The point under the mouse
// stays where it is. The caller replots.
void zoomByWheel(QCustomPlot *chart, const QWheelEvent *event);
