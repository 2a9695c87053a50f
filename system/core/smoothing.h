#pragma once
#include <optional>

// The smoothings a column can be drawn or exported with, and the codes under
// which the shared variables and the project files keep them:
//
//                      No   LSM   Spline
//   LastSmoothing       3    1      2
//   Schedule record    "1"  "2"    "3"     (ProjectLog and project files)
//   portrait record     -    1      2      (phase and pseudo-phase)
enum class Smoothing { No, Lsm, Spline };

int lastSmoothingCode(Smoothing smoothing);
// Redo falls back to No for a code it does not know.
Smoothing smoothingOfLastCode(int code);

int scheduleRecordCode(Smoothing smoothing);
// nullopt for a code that names no smoothing.
std::optional<Smoothing> smoothingOfScheduleRecordCode(long long code);

// The portraits have no "No": it gives the LSM's code.
int portraitRecordCode(Smoothing smoothing);
std::optional<Smoothing> smoothingOfPortraitRecordCode(long long code);
