#pragma once
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <vector>

// What the main window's pages keep between commands; one instance, owned by
// the main window and handed to the pages.
struct PlotwrightState {
    // "Creation": the last construction.
    double RangeStart = 0.0;
    double RangeEnd = 0.0;
    double StepSize = 0.0;
    std::vector<double> CurveX;
    std::vector<double> CurveY;
    QString CurveFormula;   // the formula that gave CurveY: line 1 of the saved file

    // "Digitizing".
    QImage WorkBitmap;                 // the opened picture
    QRgb GraphColor = qRgb(0, 0, 0);   // black until the first pick
    QString DigitizeFileName;          // the output file; empty when none chosen
};
