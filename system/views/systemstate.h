#pragma once
#include "projectfile.h"
#include "smoothing.h"

#include <QString>
#include <QStringList>
#include <cstddef>

// The main window's shared variables: one instance, owned by the window and
// handed to the views by reference.
struct SystemState
{
    // The loaded table's bookkeeping.
    bool DataLoaded = false;       // a table or project has been opened
    QString CurrentFileName;       // the project file "Save project" writes; empty: ask
    size_t TableColCount = 1;
    size_t TableRowCount = 1;
    // Four lines per Schedule graph shown: column index, smoothing code
    // ("1" No, "2" LSM, "3" Spline), derivative "1"/"0", degree.
    QStringList ProjectLog;

    size_t SampleCount = 0;        // points of the curve last constructed, on any tab

    // Schedule view: next free series slot (kScheduleSlots = full) and the
    // last construction, which Redo repeats.
    int SeriesSlot = 0;
    bool scheduleFull() const { return SeriesSlot >= kScheduleSlots; }
    size_t LastColumn = 0;
    int LastDegree = 7;
    int LastSmoothing = 1;         // 1 LSM, 2 Spline, 3 No, 4 Savitzky-Golay, 5 smoothing spline
    bool LastDerivative = false;
    SmoothingParameters LastParameters; // of the later smoothings

    // Phase portrait as last built (smoothing 1 LSM, 2 Spline).
    bool PhaseBuilt = false;
    size_t PhaseColumn = 0;
    int PhaseSmoothing = 1;        // as the portrait records keep it
    int PhaseDegree = 7;
    SmoothingParameters PhaseParameters;

    // Pseudo-phase portrait as last built.
    bool PseudoBuilt = false;
    size_t PseudoXColumn = 0;
    size_t PseudoYColumn = 0;
    int PseudoSmoothing = 1;
    int PseudoDegree = 7;
    SmoothingParameters PseudoParameters;

    // Window settings.
    int FiveChartsLeft = 204;
    QString Language;              // "Eng" or "Rus"; empty counts as "Eng"

    // Titles of the main window's file dialogs, which follow the interface language.
    struct FileDialogTitles
    {
        QString OpenDialog1 = QStringLiteral("Open");            // open a data base
        QString SaveDialog1 = QStringLiteral("Save");            // save a picture
        QString OpenDialog2 = QStringLiteral("Open project");
        QString SaveDialog2 = QStringLiteral("Save project as");
    };
    FileDialogTitles DialogTitles;
};
