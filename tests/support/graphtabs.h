#pragma once
#include "fiveschedulesview.h"
#include "mainwindow.h"
#include "phaseview.h"
#include "pseudophaseview.h"
#include "scheduleview.h"

// The four tabs that draw graphs, for tests that run the same steps on each.
enum class GraphTab { Schedule, Phase, PseudoPhase, FiveSchedules };

inline GraphView &graphView(MainWindow &window, GraphTab tab)
{
    return *window.views()[int(tab)];
}

// One tick of the tab's animation timer (both of the five schedules', of
// which only the running one steps).
inline void tickAnimation(MainWindow &window, GraphTab tab)
{
    switch (tab) {
    case GraphTab::Schedule:
        window.scheduleView().Timer1Timer();
        break;
    case GraphTab::Phase:
        window.phaseView().Timer2Timer();
        break;
    case GraphTab::PseudoPhase:
        window.pseudoPhaseView().Timer3Timer();
        break;
    case GraphTab::FiveSchedules:
        window.fiveSchedulesView().Timer4Timer();
        window.fiveSchedulesView().Timer5Timer();
        break;
    }
}
