#pragma once
#include <cstddef>
#include <vector>

// Sizes one of the smoothing's result arrays to n entries for the caller to
// overwrite. An array that already holds room for n keeps its storage, so a
// window that refills the same result allocates nothing. A new block of
// storage is asked for in huge pages where the system has them, and its
// pages are faulted in on every core (prefault.h): first touching 800 MB on
// one thread (a spline of a million samples) costs more than computing the
// spline.
void resizeResultArray(std::vector<double> &values, size_t n);
