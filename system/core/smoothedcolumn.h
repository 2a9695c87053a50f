#pragma once
#include "lsm.h"
#include "savgol.h"
#include "smoothing.h"
#include "smoothingspline.h"
#include "spline.h"
#include "table.h"
#include "workprogress.h"

#include <QString>
#include <cstddef>
#include <span>
#include <vector>

// One column of the table turned into the curve a view draws or the batch
// export writes: extracted (CM), smoothed, and measured. Every view and the
// export go through smoothColumn, so a column is read and smoothed one way.

struct SmoothingRequest
{
    Smoothing smoothing = Smoothing::Lsm;
    SmoothingParameters parameters;
    bool derivative = false;  // curve() is the derivative rather than the values
    // Fewer samples than this, with no smoothing, give "Too few numbers in
    // column!": the Schedule draws a line, and one point has none.
    size_t minimumRawSamples = 1;
};

// Largest and smallest element and largest magnitude of a curve (0 when empty).
struct CurveExtremes
{
    double max = 0.0;
    double min = 0.0;
    double maxAbs = 0.0;
};

struct SmoothedColumn
{
    enum class Status {
        Ok,
        NoColumn,    // no column chosen or past the table: nothing to say
        NoNumbers,   // "There is no number in column!": a message box
        NotANumber,  // a cell is not a number: the error box
        TooFew,      // too few samples for the smoothing: a message box
    };
    // How the window tells the user of a failure.
    enum class Notice { None, Message, ErrorBox };

    Status status = Status::NoColumn;
    QString message; // the text to show; empty when Ok or NoColumn
    SmoothingRequest request;

    std::vector<double> samples; // rows 1 ... up to the first empty cell
    CurveExtremes sampleExtremes;

    // The smoothers' results; their arrays are refilled in place by the next
    // call with this result, so a long column allocates once.
    LsmResult lsm;
    SplineResult spline;
    SavGolResult savgol;
    SmoothingSplineResult smoothingSpline; // its lambda is the one chosen when none was given

    CurveExtremes valueExtremes;
    CurveExtremes derivativeExtremes; // all 0 without smoothing

    bool ok() const { return status == Status::Ok; }
    Notice notice() const;

    // The smoothed values and their derivative per sample step: the samples
    // themselves (and no derivative) without smoothing; n values with the
    // LSM and Savitzky-Golay; 50 (n - 1) points with either spline.
    std::span<const double> values() const;
    std::span<const double> derivative() const;
    // What the request asked to draw: values() or derivative().
    std::span<const double> curve() const { return request.derivative ? derivative() : values(); }
    const CurveExtremes &curveExtremes() const
    {
        return request.derivative ? derivativeExtremes : valueExtremes;
    }
    // The later smoothings' short name with their parameters, as legends and
    // titles show it: "SG 51;3", "SS \u03bb=2,5E3" (the lambda used, chosen or
    // given, to four significant digits); empty for the others.
    QString laterSmoothingCaption() const;

    // Points of values(): what an animation steps through.
    size_t pointCount() const { return values().size(); }
    bool isSpline() const { return isSplineSmoothing(request.smoothing); }
};

// column: the 0-based grid column (a list's index, so -1 for no selection).
// result is replaced whole; its storage is reused. With progress, the work
// reports how far it is and stops between its steps (WorkProgress::Cancelled)
// once cancelled; result is then not usable.
void smoothColumn(const Table &table, std::ptrdiff_t column, const SmoothingRequest &request,
                  SmoothedColumn &result, WorkProgress *progress = nullptr);
SmoothedColumn smoothColumn(const Table &table, std::ptrdiff_t column, const SmoothingRequest &request);

// "Too few numbers in column!"
QString tooFewForChartMessage();
