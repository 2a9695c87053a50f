#pragma once
#include <QList>
#include <qcustomplot.h>

class PyramidGraph;

// The 3D look of a line chart, which QCustomPlot does not have: a small
// drawing layer, not a chart engine.
//
//        ______________ back wall, shifted kDepth up and right
//       /|            |
//      / |   ~~~~~    |   each graph a ribbon in a depth row of its own,
//     |  |__~~~~~~____|   the first graph in front; faces that run flat
//     | /  ~~~~~     /    are lit, steep ones shaded
//     |/____________/     front: the axis rectangle, floor below
//
// While it is on, the graphs themselves are hidden (their legend entries
// stay) and the value axis grid moves to the walls; the graphs' data and
// pens (colour, width) are what the ribbons show, reduced as each graph
// reduces its points to what the pixels show. Only the value axis grid is
// drawn on the walls.
class Ribbon3DLayer : public QCPLayerable
{
    Q_OBJECT
public:
    static constexpr int kDepth = 36; // pixels between the front and the back wall

    // graphs: front row first; they belong to chart and must outlive the layer.
    Ribbon3DLayer(QCustomPlot *chart, QList<PyramidGraph *> graphs);

    // Off (the start): the chart is drawn flat as before. The caller replots.
    void setEnabled(bool on);
    bool isEnabled() const { return visible(); }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;
    QRect clipRect() const override;

private:
    void drawWalls(QCPPainter *painter, const QRect &front) const;
    void drawRibbon(QCPPainter *painter, PyramidGraph *graph, double frontDepth, double backDepth) const;

    QList<PyramidGraph *> m_graphs;
    QMargins m_flatMargins;
    bool m_gridWasVisible = true;
};
