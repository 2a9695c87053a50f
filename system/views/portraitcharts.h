#pragma once
#include "curveexport.h"
#include "graphunits.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

class ChartReadout;
class ChartZoom;
struct ReadoutLine;
class QCheckBox;
class QColor;
class QCPItemStraightLine;
class QCustomPlot;
class QGroupBox;
class QLabel;
class QWidget;
class PyramidGraph;
class TrajectoryCurve;

// The objectNames of one portrait tab's charts and their companions.
struct PortraitNames
{
    QString chart, series;                // the portrait and its trajectory
    QString timeChart, redSeries, blueSeries; // the two curves against time
    QString verticalName, horizontalName; // axis names inside the portrait
    QString redLegend, blueLegend;        // the coloured curve names beside it
    QString properties, fatPortrait, fatRed, fatBlue; // the "Properties" box
};

// The two curves a portrait plots, read where they lie: point k is (x[k],
// y[k]). The owners keep them alive while the portrait draws them.
struct PortraitCurves
{
    std::shared_ptr<const void> xOwner, yOwner;
    std::span<const double> x, y;
    double xMaxAbs = 0.0, yMaxAbs = 0.0; // the portrait scales each by its largest magnitude
    double xMax = 0.0, xMin = 0.0;       // the time chart maps each between its extremes
    double yMax = 0.0, yMin = 0.0;

    // Points to plot: a shorter curve ends the portrait.
    size_t count() const { return std::min(x.size(), y.size()); }
};

// The charts of the phase and pseudo-phase tabs: the portrait with its
// centred axes and axis names, the time chart under it with the red and blue
// curves, their coloured names and the "Properties" box of line widths. The
// owning view runs the construction; this draws what it is given.
class PortraitCharts : public QObject
{
    Q_OBJECT
public:
    // Builds the controls as children of tab; trajectoryColour is the line's colour.
    PortraitCharts(QWidget *tab, const PortraitNames &names, const QColor &trajectoryColour);

    QCustomPlot *chart() const { return m_chart; }
    QCustomPlot *timeChart() const { return m_timeChart; }
    ChartReadout *readout() const { return m_readout; }
    ChartReadout *timeReadout() const { return m_timeReadout; }
    TrajectoryCurve *trajectory() const { return m_trajectory; }

    // The names of the portrait's axes (the vertical one near its top, the
    // horizontal one above it at the left) and of the time chart's curves.
    void setAxisNames(const QString &vertical, const QString &horizontal);
    void setLegends(const QString &red, const QString &blue);

    // Empties all three series and takes the curves of a new construction,
    // which the portrait shows as long as it is drawn. The portrait's frame
    // is labelled in the curves' units from now on.
    // timeAxisMaximum: the time chart's bottom axis ends there; spline: the
    // curves have 50 points per interval, which the time chart's sample
    // numbers count.
    void start(PortraitCurves curves, double timeAxisMaximum, bool spline);
    // Points k = from ... to-1 (clipped to the curves), the next ones after
    // those plotted so far, onto the portrait and, while the time chart is
    // shown, onto its two curves.
    void plot(size_t from, size_t to);
    // The two curves as far as the portrait shows them, named as its axes.
    std::vector<ExportColumn> shownCurves() const;
    // Empties the three series and lets go of the curves.
    void clearSeries();

    // Redraws within one screen frame, however many times it is asked.
    void requestReplot();
    void replotNow();
    void undoZoom();

    // The size rules of the tab: the portrait at chartLeft, the time chart
    // along the bottom while shown, the names and the box beside the portrait.
    void layout(QSize tab, int chartLeft);

    void setLegendVisible(bool visible);
    void setFatPortrait(bool fat);
    void setFatRedSchedule(bool fat);
    void setFatBlueSchedule(bool fat);
    void setTimeChartVisible(bool visible);
    // Sets the "Fat portait" box without emitting fatPortraitBoxToggled.
    void setFatPortraitBox(bool fat);

signals:
    // The user ticked or unticked the "Fat portait" box.
    void fatPortraitBoxToggled(bool fat);

private:
    // Puts the axis names outside the plot, where the layout left room.
    void placeAxisNames();
    QList<ReadoutLine> portraitReadout(double x, double y) const;
    QList<ReadoutLine> timeReadout(double key) const;

    QCustomPlot *m_chart = nullptr;
    TrajectoryCurve *m_trajectory = nullptr;
    QCPItemStraightLine *m_verticalAxis = nullptr;
    QCPItemStraightLine *m_horizontalAxis = nullptr;
    ChartZoom *m_zoom = nullptr;
    ChartReadout *m_readout = nullptr;
    QCustomPlot *m_timeChart = nullptr;
    ChartZoom *m_timeZoom = nullptr;
    ChartReadout *m_timeReadout = nullptr;
    GraphUnits m_redUnits;  // the time chart's curves, mapped between their extremes
    GraphUnits m_blueUnits;
    PyramidGraph *m_red = nullptr;
    PyramidGraph *m_blue = nullptr;
    QLabel *m_verticalName = nullptr;
    QLabel *m_horizontalName = nullptr;
    QLabel *m_redLegend = nullptr;
    QLabel *m_blueLegend = nullptr;
    QGroupBox *m_properties = nullptr;
    QCheckBox *m_fatPortrait = nullptr;
    QCheckBox *m_fatRed = nullptr;
    QCheckBox *m_fatBlue = nullptr;
    bool m_timeChartShown = false;
    // The point of the curves the time chart's first point is: the first
    // plotted while it was shown.
    size_t m_timeStart = 0;

    PortraitCurves m_curves;
    QTimer m_replotTimer;
};
