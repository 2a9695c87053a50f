#pragma once
#include <QString>
#include <cstddef>
#include <span>
#include <vector>

// Savitzky–Golay smoothing of a column over its sample index.
//
// Sample k is replaced by the value at k of the least-squares polynomial of
// the given order over the window of samples k-m ... k+m (window = 2m + 1),
// and its derivative by that polynomial's slope at k, per sample step. The
// first m and the last m samples have no whole window around them; they take
// the polynomial of the first and of the last whole window, evaluated at
// their own places:
//
//     samples   0 .. m-1 | m ........ n-1-m | n-m .. n-1
//     fit       window 0 | window centred   | window n-W
//               (0..W-1) | on the sample    | (n-W..n-1)
//
// The cost is linear in the number of samples and independent of the window,
// and the result is as accurate as the window's least-squares fit done
// directly in the orthonormal polynomial basis of grambasis.h.

constexpr size_t kSavGolMinWindow = 3;
constexpr size_t kSavGolMaxWindow = 100001;
constexpr size_t kSavGolMaxOrder = 10;

struct SavGolResult
{
    std::vector<double> SavGolValues;     // the smoothed value at k = 0 ... n-1
    std::vector<double> SavGolDerivative; // its derivative per sample step, k = 0 ... n-1
    double SavGolMaxAbs = 0.0;            // largest magnitude of SavGolValues
    double SavGolDerivMaxAbs = 0.0;       // largest magnitude of SavGolDerivative
    QString error;                        // empty on success; otherwise the message to show,
                                          // and every other member is empty or 0

    bool ok() const { return error.isEmpty(); }
};

// Smooths the samples with the given window (an odd number of samples, 3 ...
// 100001) and order (0 ... 10, below the window). A window or order outside
// those bounds is the caller's error and gives savGolWindowMessage() or
// savGolOrderMessage(); a column shorter than the window gives
// tooFewForWindowMessage(). A sample that is not finite makes the results
// near it not a number; the maxima pass over those, as tvl::Maxa does.
SavGolResult savgol(std::span<const double> samples, size_t window, size_t order);

// The same into an existing result, replacing all it held. Its arrays keep
// their storage, so a window that refills one result allocates only when a
// column is longer than any before.
void savgol(std::span<const double> samples, size_t window, size_t order, SavGolResult &result);

// "Too few numbers in column for this window!"
QString tooFewForWindowMessage();

// The messages for a window or an order out of bounds, naming the bounds.
QString savGolWindowMessage();
QString savGolOrderMessage();
