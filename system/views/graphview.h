#pragma once
#include "curveexport.h"

#include <QStringList>
#include <QWidget>
#include <vector>

class QCustomPlot;
class QPushButton;

// What the main window needs of every tab that draws graphs.
class GraphView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The view's "Construct" button.
    virtual QPushButton *constructButton() const = 0;
    // Appends the column names to the view's column lists and selects the
    // first entry; clearColumnLists() empties them.
    virtual void fillColumnLists(const QStringList &names) = 0;
    virtual void clearColumnLists() = 0;
    // Applies the size rules of the tab, whose client size is given.
    virtual void layoutForTab(QSize tab) = 0;
    // Stops a running animation as its Abort does; nothing when none runs.
    virtual void abortAnimation() = 0;
    // An animation of this tab runs (paused included).
    virtual bool isAnimating() const = 0;
    // The charts that Print and "Save as a picture" take of this tab.
    virtual QList<QCustomPlot *> pageCharts() const = 0;
    // The curves the tab shows, in their columns' units ("Export shown curves").
    virtual std::vector<ExportColumn> shownCurves() const = 0;
};
