/*
 * Computes control positions for three kinds of tab purely from the sizes passed in, keeping no
 * state, so calls can come in any order.
 */
#include "windowlayout.h"

ScheduleLayout scheduleLayout(QSize tab)
{
    return {QSize(tab.width() - 140, tab.height())};
}

PortraitLayout portraitLayout(QSize tab, int chartLeft, bool secondChartVisible)
{
    PortraitLayout layout{};
    int height;
    int width;
    if (secondChartVisible) {
        // Dividing before doubling keeps the height even, so the halves match: a 500-pixel tab
        // gives 332, then 166 below, and a width of 432.
        height = (tab.height() / 3) * 2;
        layout.secondChartHeight = height / 2;
        width = height + 100;
    } else {
        height = tab.height();
        layout.secondChartHeight = 0;
        width = tab.width() - 139;
    }
    layout.chart = QRect(chartLeft, 0, width, height);
    layout.legendLabelsLeft = chartLeft + width + 20;
    layout.propertiesLeft = chartLeft + width + 10;
    return layout;
}

FiveSchedulesLayout fiveSchedulesLayout(QSize tab, int fiveChartsLeft)
{
    FiveSchedulesLayout layout{};
    const int width = tab.width() - fiveChartsLeft;
    const int h = tab.height() / 5;
    // A height of 500 gives tops 0, 100, 201, 302 and 403.
    const std::array<int, 5> tops = {0, h, 2 * h + 1, 3 * h + 2, 4 * h + 3};
    for (size_t i = 0; i < tops.size(); ++i) {
        layout.charts[i] = QRect(fiveChartsLeft, tops[i], width, h);
        layout.firstLabelTops[i] = tops[i];
        layout.secondLabelTops[i] = tops[i] + 25;
    }
    return layout;
}
