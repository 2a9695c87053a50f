#include "smoothedcolumn.h"

#include "columnextract.h"
#include "numberformat.h"
#include "parallelfor.h"
#include "samplescale.h"

#include <algorithm>
#include <optional>
#include <cmath>

namespace {

// Whether every value of a curve is finite, and its largest and smallest
// values, in one pass on every core: a spline's 50 M points are read once
// instead of three times, each in pieces of a fixed size.
struct CurveScan
{
    bool finite = true;
    double max = 0.0;
    double min = 0.0;
};

CurveScan scanCurve(std::span<const double> curve)
{
    constexpr size_t kPieceValues = size_t(1) << 18;
    if (curve.empty())
        return {};
    const size_t pieces = (curve.size() + kPieceValues - 1) / kPieceValues;
    std::vector<CurveScan> scans(pieces);
    parallelFor(std::ptrdiff_t(pieces), [&](std::ptrdiff_t piece) {
        const std::span<const double> part = curve.subspan(size_t(piece) * kPieceValues).first(
            std::min(kPieceValues, curve.size() - size_t(piece) * kPieceValues));
        CurveScan scan{true, part.front(), part.front()};
        for (const double value : part) {
            scan.finite = scan.finite && std::isfinite(value);
            // The first of equal extremes, as tvl::Maxm and tvl::Mina keep it.
            scan.max = std::max(scan.max, value);
            scan.min = std::min(scan.min, value);
        }
        scans[size_t(piece)] = scan;
    });
    // The pieces in order, each compared as one more value: the extremes
    // that one pass over the whole curve finds, bit for bit.
    CurveScan whole = scans.front();
    for (const CurveScan &scan : scans) {
        whole.finite = whole.finite && scan.finite;
        whole.max = std::max(whole.max, scan.max);
        whole.min = std::min(whole.min, scan.min);
    }
    return whole;
}

CurveExtremes extremesOf(const CurveScan &scan, double maxAbs)
{
    return {scan.max, scan.min, maxAbs};
}

// The share of the whole work done once the column is read, and once it is smoothed.
constexpr double kExtractedFraction = 0.2;
constexpr double kSmoothedFraction = 0.9;

void reach(WorkProgress *progress, double fraction)
{
    if (!progress)
        return;
    progress->checkCancelled();
    progress->set(fraction);
}

void fail(SmoothedColumn &result, SmoothedColumn::Status status, const QString &message)
{
    result.status = status;
    result.message = message;
}

// The end of a smoothing that has filled result's curves, or said why not.
void smoothed(SmoothedColumn &result, const QString &error, double valuesMaxAbs, double derivativeMaxAbs,
              WorkProgress *progress)
{
    if (!error.isEmpty())
        return fail(result, SmoothedColumn::Status::TooFew, error);
    result.status = SmoothedColumn::Status::Ok;
    const CurveScan values = scanCurve(result.values());
    const CurveScan derivative = scanCurve(result.derivative());
    // A smoother that met values beyond its range leaves infinities or
    // not-a-numbers, which no chart can draw and no file may hold.
    if (!values.finite || !derivative.finite)
        return fail(result, SmoothedColumn::Status::TooFew, overflowMessage());
    reach(progress, kSmoothedFraction);
    result.valueExtremes = extremesOf(values, valuesMaxAbs);
    result.derivativeExtremes = extremesOf(derivative, derivativeMaxAbs);
}

// A lambda as a caption shows it: four significant digits are enough to
// tell one from another, where fifteen crowd a legend.
double shownLambda(double lambda)
{
    return QString::number(lambda, 'g', 4).toDouble();
}

} // namespace

QString tooFewForChartMessage()
{
    return QStringLiteral("Too few numbers in column!");
}

SmoothedColumn::Notice SmoothedColumn::notice() const
{
    switch (status) {
    case Status::NoNumbers:
    case Status::TooFew:
        return Notice::Message;
    case Status::NotANumber:
        return Notice::ErrorBox;
    case Status::Ok:
    case Status::NoColumn:
        break;
    }
    return Notice::None;
}

namespace {

// The arrays of the smoothing the result was asked for; no derivative
// without smoothing.
struct Curves
{
    std::span<const double> values;
    std::optional<std::span<const double>> derivative;
};

Curves curvesOf(const SmoothedColumn &result)
{
    switch (result.request.smoothing) {
    case Smoothing::Lsm:
        return Curves{result.lsm.LsmValues, result.lsm.LsmDerivative};
    case Smoothing::Spline:
        return Curves{result.spline.SplineValues, result.spline.SplineDerivative};
    case Smoothing::SavGol:
        return Curves{result.savgol.SavGolValues, result.savgol.SavGolDerivative};
    case Smoothing::SmoothingSpline:
        return Curves{result.smoothingSpline.spline.SplineValues, result.smoothingSpline.spline.SplineDerivative};
    case Smoothing::No:
        break;
    }
    return Curves{result.samples, std::nullopt};
}

} // namespace

QString SmoothedColumn::laterSmoothingCaption() const
{
    if (request.smoothing == Smoothing::SavGol)
        return QStringLiteral("SG %1;%2").arg(request.parameters.window).arg(request.parameters.order);
    if (request.smoothing == Smoothing::SmoothingSpline)
        return QStringLiteral("SS \u03bb=") + numberformat::format(shownLambda(smoothingSpline.lambda));
    return QString();
}

std::span<const double> SmoothedColumn::values() const
{
    if (!ok())
        return {};
    return curvesOf(*this).values;
}

std::span<const double> SmoothedColumn::derivative() const
{
    const auto curves = curvesOf(*this);
    if (!ok() || !curves.derivative)
        return {};
    return *curves.derivative;
}

void smoothColumn(const Table &table, std::ptrdiff_t column, const SmoothingRequest &request,
                  SmoothedColumn &result, WorkProgress *progress)
{
    result.request = request;
    result.status = SmoothedColumn::Status::NoColumn;
    result.message.clear();
    result.sampleExtremes = {};
    result.valueExtremes = {};
    result.derivativeExtremes = {};

    // The samples move through the extraction and back, keeping their storage.
    ColumnExtraction extraction;
    extraction.samples.swap(result.samples);
    CM(table, column, extraction);
    result.samples.swap(extraction.samples);
    switch (extraction.status) {
    case ColumnExtraction::Status::Ok:
        break;
    case ColumnExtraction::Status::NoColumn:
        return fail(result, SmoothedColumn::Status::NoColumn, QString());
    case ColumnExtraction::Status::NoNumbers:
        return fail(result, SmoothedColumn::Status::NoNumbers, extraction.message);
    case ColumnExtraction::Status::NotANumber:
        return fail(result, SmoothedColumn::Status::NotANumber, extraction.message);
    }
    const std::span<const double> samples(result.samples);
    result.sampleExtremes = extremesOf(scanCurve(samples), extraction.maxAbs);
    reach(progress, kExtractedFraction);

    switch (request.smoothing) {
    case Smoothing::No:
        if (samples.size() < request.minimumRawSamples)
            return fail(result, SmoothedColumn::Status::TooFew, tooFewForChartMessage());
        result.status = SmoothedColumn::Status::Ok;
        result.valueExtremes = result.sampleExtremes;
        return;
    case Smoothing::Lsm:
        mnk(samples, request.parameters.degree, result.lsm);
        return smoothed(result, result.lsm.error, result.lsm.LsmMaxAbs, result.lsm.LsmDerivMaxAbs, progress);
    case Smoothing::Spline:
        spline(samples, result.spline);
        return smoothed(result, result.spline.error, result.spline.SplineMaxAbs, result.spline.SplineDerivMaxAbs,
                        progress);
    case Smoothing::SavGol:
        savgol(samples, request.parameters.window, request.parameters.order, result.savgol);
        return smoothed(result, result.savgol.error, result.savgol.SavGolMaxAbs, result.savgol.SavGolDerivMaxAbs,
                        progress);
    case Smoothing::SmoothingSpline: {
        SmoothingSplineOptions options;
        options.lambda = request.parameters.lambda;
        smoothingSpline(samples, options, result.smoothingSpline);
        const SplineResult &fit = result.smoothingSpline.spline;
        return smoothed(result, fit.error, fit.SplineMaxAbs, fit.SplineDerivMaxAbs, progress);
    }
    }
}

SmoothedColumn smoothColumn(const Table &table, std::ptrdiff_t column, const SmoothingRequest &request)
{
    SmoothedColumn result;
    smoothColumn(table, column, request, result);
    return result;
}
