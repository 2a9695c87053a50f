#pragma once
#include "graphunits.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <functional>
#include <optional>
#include <qcustomplot.h>

// One line of a read-out: its text in its graph's colour and, when it reads
// a point of a graph, that point (in the chart's coordinates), ringed.
struct ReadoutLine
{
    QString text;
    QColor colour = Qt::black;
    std::optional<QPointF> marker;
};

// What lies under the mouse: a thin crosshair through the mouse and, beside
// it, a box of lines that the chart's owner gives for the coordinates there.
//
// It draws on the chart's buffered overlay layer, so following the mouse
// repaints that layer alone and never the curves: its cost is that of the
// lines (a lookup each, see pointNearKey) and of a box of text, whatever the
// points drawn. Outside the axis rectangle, and when the mouse leaves the
// chart, it hides.
class ChartReadout : public QCPLayerable
{
    Q_OBJECT
public:
    using Lines = std::function<QList<ReadoutLine>(double key, double value)>;

    // Belongs to chart, which turns on mouse tracking for it.
    ChartReadout(QCustomPlot *chart, Lines lines);

    // Shows the read-out for the mouse at pixel (of the chart), as a move does.
    void showAt(const QPointF &pixel);
    void hideReadout();
    bool isShown() const { return m_shown; }
    // The lines of the last showing.
    const QList<ReadoutLine> &lines() const { return m_shownLines; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;

private:
    QCustomPlot *m_chart;
    Lines m_lines;
    QPointF m_pixel;
    QList<ReadoutLine> m_shownLines;
    bool m_shown = false;
};

// "name = value" in the suite's number format.
QString readoutValueText(const QString &name, double value);

// The line of the graph's point nearest to key, in the graph's colour and
// marked on it: "name   n = 12,34   y = 4,56", n the sample (with the
// spline's fraction), y the value in the column's units. Nothing for an
// empty graph.
std::optional<ReadoutLine> graphReadoutLine(const QCPGraph &graph, const QString &name, const GraphUnits &units,
                                            double key);
