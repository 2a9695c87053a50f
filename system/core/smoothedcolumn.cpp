#include "smoothedcolumn.h"

#include "columnextract.h"
#include "tvl.h"

namespace {

CurveExtremes extremesOf(std::span<const double> curve, double maxAbs)
{
    return {tvl::Maxm(curve.data(), curve.size()), tvl::Mina(curve.data(), curve.size()), maxAbs};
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

std::span<const double> SmoothedColumn::values() const
{
    if (!ok())
        return {};
    switch (request.smoothing) {
    case Smoothing::Lsm:
        return lsm.LsmValues;
    case Smoothing::Spline:
        return spline.SplineValues;
    case Smoothing::No:
        break;
    }
    return samples;
}

std::span<const double> SmoothedColumn::derivative() const
{
    if (!ok())
        return {};
    switch (request.smoothing) {
    case Smoothing::Lsm:
        return lsm.LsmDerivative;
    case Smoothing::Spline:
        return spline.SplineDerivative;
    case Smoothing::No:
        break;
    }
    return {};
}

std::vector<double> SmoothedColumn::takeValues()
{
    switch (request.smoothing) {
    case Smoothing::Lsm:
        return std::move(lsm.LsmValues);
    case Smoothing::Spline:
        return std::move(spline.SplineValues);
    case Smoothing::No:
        break;
    }
    return std::move(samples);
}

std::vector<double> SmoothedColumn::takeDerivative()
{
    switch (request.smoothing) {
    case Smoothing::Lsm:
        return std::move(lsm.LsmDerivative);
    case Smoothing::Spline:
        return std::move(spline.SplineDerivative);
    case Smoothing::No:
        break;
    }
    return {};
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
    result.sampleExtremes = extremesOf(samples, extraction.maxAbs);
    reach(progress, kExtractedFraction);

    switch (request.smoothing) {
    case Smoothing::No:
        if (samples.size() < request.minimumRawSamples)
            return fail(result, SmoothedColumn::Status::TooFew, tooFewForChartMessage());
        result.status = SmoothedColumn::Status::Ok;
        result.valueExtremes = result.sampleExtremes;
        return;
    case Smoothing::Lsm:
        mnk(samples, request.degree, result.lsm);
        if (!result.lsm.ok())
            return fail(result, SmoothedColumn::Status::TooFew, result.lsm.error);
        reach(progress, kSmoothedFraction);
        result.status = SmoothedColumn::Status::Ok;
        result.valueExtremes = extremesOf(result.lsm.LsmValues, result.lsm.LsmMaxAbs);
        result.derivativeExtremes = extremesOf(result.lsm.LsmDerivative, result.lsm.LsmDerivMaxAbs);
        return;
    case Smoothing::Spline:
        spline(samples, result.spline);
        if (!result.spline.ok())
            return fail(result, SmoothedColumn::Status::TooFew, result.spline.error);
        reach(progress, kSmoothedFraction);
        result.status = SmoothedColumn::Status::Ok;
        result.valueExtremes = extremesOf(result.spline.SplineValues, result.spline.SplineMaxAbs);
        result.derivativeExtremes = extremesOf(result.spline.SplineDerivative, result.spline.SplineDerivMaxAbs);
        return;
    }
}

SmoothedColumn smoothColumn(const Table &table, std::ptrdiff_t column, const SmoothingRequest &request)
{
    SmoothedColumn result;
    smoothColumn(table, column, request, result);
    return result;
}
