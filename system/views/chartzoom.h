#pragma once
#include <QObject>
#include <QPoint>

class QCustomPlot;
class QMouseEvent;

// Mouse zoom of a chart with fixed axes: drag a rectangle from left to right
// to zoom into it, drag one from right to left to undo the zoom; the middle
// button pans. The fixed ranges are read when the zoom is attached.
class ChartZoom : public QObject
{
    Q_OBJECT
public:
    explicit ChartZoom(QCustomPlot *chart);

    // Restores the fixed ranges; emits zoomUndone() when a zoom was active.
    void undoZoom();
    bool isZoomed() const { return m_zoomed; }

signals:
    void zoomed();
    void zoomUndone();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void zoomTo(const QRect &pixels);

    QCustomPlot *m_chart;
    double m_xLower, m_xUpper, m_yLower, m_yUpper;
    bool m_zoomed = false;
    bool m_panning = false;
    QPoint m_panFrom;
};
