#pragma once
#include "curveexport.h"
#include "graphunits.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class ChartReadout;
class QCPAbstractLegendItem;
class QCustomPlot;
class QMenu;
class PyramidGraph;
struct ReadoutLine;

// The Schedule chart's graphs as a reader sees them: the legend lists the
// slots in use (an LSM graph's entry names its degree), one graph may be
// chosen, by a click on its entry or from the pop-up's "Scale" menu, to label
// the vertical axis in its own units (the drawing does not change: each
// graph is drawn divided by its own largest magnitude); the bottom axis
// counts the samples of the chosen graph, or of the last one drawn; the
// read-out under the mouse gives every graph's sample and value there.
//
//     click an entry            its units on the vertical axis, entry in bold
//     click the chosen entry    back to the drawing's -1 ... 1
class GraphLegend : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSlots = 6;
    using Guard = std::function<void(const std::function<void()> &)>;

    // graphs: the chart's six slots in order. popup gets a "Scale" menu.
    // guard runs the handlers of clicks and menu choices.
    GraphLegend(QCustomPlot *chart, const std::array<PyramidGraph *, kSlots> &graphs, QMenu *popup, Guard guard);

    // The slot shows a graph from now on: its legend entry and how its
    // points stand for its column.
    void setGraph(int slot, const QString &entry, const GraphUnits &units);
    // The slot shows nothing; a chosen scale of it goes back to -1 ... 1.
    void clearGraph(int slot);

    // The slot whose units label the vertical axis; -1 for none.
    int scaleSlot() const { return m_scaleSlot; }
    // Chooses a slot in use, or -1; any other slot is refused (false).
    bool chooseScale(int slot);
    bool inUse(int slot) const;
    QString entry(int slot) const;
    ChartReadout *readout() const { return m_readout; }
    // The graphs of the slots in use, named by their titles, in their columns' units.
    std::vector<ExportColumn> shownCurves() const;

    // The entry of an LSM graph: "Temp-L, degree 7".
    QString lsmEntry(const QString &title, int degree) const;
    // Texts of the interface language.
    void setTexts(const QString &scale, const QString &drawn, const QString &degree);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Slot
    {
        std::optional<GraphUnits> units; // nothing: the slot shows no graph
        QString entry;
    };
    void legendClicked(QCPAbstractLegendItem *item);
    void fillScaleMenu();
    // Rebuilds the legend and the axes' units after a change.
    void update();
    QList<ReadoutLine> readoutLines(double key) const;

    QCustomPlot *m_chart;
    std::array<PyramidGraph *, kSlots> m_graphs;
    std::array<Slot, kSlots> m_slots;
    QMenu *m_scaleMenu = nullptr;
    ChartReadout *m_readout = nullptr;
    Guard m_guard;
    int m_scaleSlot = -1;
    QPoint m_pressedAt; // of the left button, to tell a click from a drag
    QString m_drawnText = QStringLiteral("Drawing (-1 ... 1)");
    QString m_degreeWord = QStringLiteral("degree");
};
