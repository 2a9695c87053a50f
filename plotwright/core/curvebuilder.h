#pragma once
#include "decimalgrid.h"

#include <QString>
#include <functional>
#include <vector>

// The "Creation" page without its window: reading the interval and step, and
// evaluating the formula at every point of it.
namespace plotwright {

// "Неверный шаг"
QString wrongStepMessage();

// More points than this is a wrong step too: the curve would not fit in memory.
constexpr size_t kMaxCurvePoints = 10000000;

// The texts of the boxes "Interval", "to" and "Step".
struct RangeInput {
    QString from;
    QString to;
    QString step;
};

enum class PlanFailure { None, NotANumber, WrongStep };

struct CurvePlan {
    double start = 0.0;       // the smaller bound
    double end = 0.0;         // the larger bound
    double step = 0.0;        // > 0
    size_t pointCount = 0;    // points from start by step, the last at or just before end
    DecimalGrid grid;         // the points' x values
    bool exchanged = false;   // the bounds were typed in reverse order (known once both are read)
    PlanFailure failure = PlanFailure::None;
    QString error;            // the conversion error, or wrongStepMessage()
    bool ok() const { return failure == PlanFailure::None; }
};

// Reads the bounds ("to" first, so a bad "to" is reported first) and the step
// in the suite's number format. Fails with the conversion error, or with
// wrongStepMessage() for a step that is not positive, exceeds the interval or
// gives more than kMaxCurvePoints points. The grid is the decimal one typed
// (decimalgrid.h): the point count is the whole steps in the interval, exact
// (0 to 0,3 by 0,1 ends on 0,3), and point i lies at the double nearest to
// start + i × step.
CurvePlan planCurve(const RangeInput &input);

struct Curve {
    std::vector<double> x;
    std::vector<double> y;   // as many as x: the points built before any failure
    QString error;           // empty when every point was built
    bool complete() const { return error.isEmpty(); }
};

// Called now and then with the points built so far and the total; return
// false to stop (the curve then ends there, with no error).
using CurveProgress = std::function<bool(size_t built, size_t total)>;

// Evaluates the formula at every point of the plan's grid. Stops at the
// first point that fails, with the evaluator's message ("Unbalanced
// parentheses" before any point; "Floating point division by zero" for 1/x
// at x = 0, which the grid from -1 by 0,1 holds exactly).
Curve buildCurve(const QString &formula, const CurvePlan &plan, const CurveProgress &progress = {});

} // namespace plotwright
