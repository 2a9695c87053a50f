#pragma once
#include <QRect>
#include <QSize>
#include <array>

// The main window's size arithmetic, applied whenever the window changes size
// (FormResize). Sizes are in pixels; a tab's size is that of its client area;
// "div" is integer division.

// Schedule tab: the chart keeps its left edge and fills the rest.
struct ScheduleLayout
{
    QSize chart; // height = tab height, width = tab width - 140
};
ScheduleLayout scheduleLayout(QSize tab);

// Phase and pseudo-phase tabs (the same rules with their own controls).
struct PortraitLayout
{
    QRect chart;             // the portrait
    int secondChartHeight;   // the time chart under it, when shown; 0 otherwise
    int legendLabelsLeft;    // the two coloured curve names beside the portrait
    int propertiesLeft;      // the "Properties" group beside the portrait
};
// chartLeft: the portrait's fixed left edge (139).
PortraitLayout portraitLayout(QSize tab, int chartLeft, bool secondChartVisible);

// "5 Schedules" tab: five charts stacked at FiveChartsLeft, each with a pair
// of labels beside it (the second 25 pixels below the first).
struct FiveSchedulesLayout
{
    std::array<QRect, 5> charts;
    std::array<int, 5> firstLabelTops;
    std::array<int, 5> secondLabelTops;
};
FiveSchedulesLayout fiveSchedulesLayout(QSize tab, int fiveChartsLeft);
