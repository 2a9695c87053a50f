#pragma once
#include <QObject>
#include <QPoint>

class QCustomPlot;
class QMouseEvent;
class QWheelEvent;

// Mouse zoom of a chart with fixed axes: drag a rectangle from left to right
// to zoom into it, drag one from right to left (or double-click) to undo the
// zoom; the middle button pans; the wheel zooms about the mouse (with Shift
// the horizontal axis alone). The fixed ranges are read when the zoom is
// attached and again by keepCurrentRanges().
class ChartZoom : public QObject
{
    Q_OBJECT
public:
    explicit ChartZoom(QCustomPlot *chart);

    // Restores the fixed ranges; emits zoomUndone() when a zoom was active.
    void undoZoom();
    bool isZoomed() const { return m_zoomed; }
    // The ranges shown now become the fixed ones, for a chart whose
    // construction sets its ranges; the zoom counts as undone.
    void keepCurrentRanges();

signals:
    void zoomed();
    void zoomUndone();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void zoomTo(const QRect &pixels);
    void zoomedBy(const QWheelEvent *wheel);

    QCustomPlot *m_chart;
    double m_xLower, m_xUpper, m_yLower, m_yUpper;
    bool m_zoomed = false;
    bool m_panning = false;
    QPoint m_panFrom;
};
