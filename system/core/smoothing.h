#pragma once
#include <QString>
#include <cstddef>
#include <optional>

// The smoothings a column can be drawn or exported with, and the codes under
// which the shared variables and the project files keep them:
//
//                      No   LSM   Spline   Savitzky-Golay   smoothing spline
//   LastSmoothing       3    1      2           4                5
//   Schedule record    "1"  "2"    "3"         "4"              "5"    (ProjectLog and project files)
//   portrait record     -    1      2           3                4     (phase and pseudo-phase)
//
// The two later smoothings follow the first three in every code, so files
// that use only those are written as they always were.
enum class Smoothing { No, Lsm, Spline, SavGol, SmoothingSpline };

// Both splines are sampled 50 times per interval; the others once per sample.
inline bool isSplineSmoothing(Smoothing smoothing)
{
    return smoothing == Smoothing::Spline || smoothing == Smoothing::SmoothingSpline;
}

// What each smoothing is given; each reads only its own.
struct SmoothingParameters
{
    size_t degree = 7;            // LSM: 1 ... 10
    size_t window = 51;           // Savitzky-Golay: odd, 3 ... 100001
    size_t order = 3;             // Savitzky-Golay: 0 ... 10, below the window
    std::optional<double> lambda; // smoothing spline, 1e-12 ... 1e15; empty: chosen by cross-validation

    bool operator==(const SmoothingParameters &) const = default;
};

// The parameters of the two later smoothings as one line of a project
// record, where the Part's smoothings keep their degree:
//   Savitzky-Golay     "W;P"        ("51;3")
//   smoothing spline   "L" or "auto" (L in the suite's number format)
// Other smoothings have no such line (empty).
QString parameterLine(Smoothing smoothing, const SmoothingParameters &parameters);
// Reads such a line into parameters; false when it is not one for this smoothing.
bool readParameterLine(Smoothing smoothing, const QString &line, SmoothingParameters &parameters);
// Savitzky-Golay's and the smoothing spline's parameters have a line of their own.
inline bool hasParameterLine(Smoothing smoothing)
{
    return smoothing == Smoothing::SavGol || smoothing == Smoothing::SmoothingSpline;
}

int lastSmoothingCode(Smoothing smoothing);
// Redo falls back to No for a code it does not know.
Smoothing smoothingOfLastCode(int code);

int scheduleRecordCode(Smoothing smoothing);
// nullopt for a code that names no smoothing.
std::optional<Smoothing> smoothingOfScheduleRecordCode(long long code);

// The portraits have no "No": it gives the LSM's code.
int portraitRecordCode(Smoothing smoothing);
std::optional<Smoothing> smoothingOfPortraitRecordCode(long long code);
