#include "curvebuilder.h"

#include "compiledformula.h"
#include "numberformat.h"
#include "parallelfor.h"
#include "prefault.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace plotwright {

QString wrongStepMessage()
{
    return QString::fromUtf8("Неверный шаг");
}

namespace {

std::optional<double> readBox(const QString &text, QString *error)
{
    const std::optional<double> value = numberformat::parse(QStringView(text));
    if (value && std::isfinite(*value))
        return value;
    if (error)
        *error = numberformat::invalidNumberMessage(text);
    return std::nullopt;
}

} // namespace

CurvePlan planCurve(const RangeInput &input)
{
    CurvePlan plan;
    auto fail = [&](PlanFailure failure, const QString &error) {
        plan.failure = failure;
        plan.error = error;
        return plan;
    };
    QString error;
    const std::optional<double> to = readBox(input.to, &error);
    if (!to)
        return fail(PlanFailure::NotANumber, error);
    const std::optional<double> from = readBox(input.from, &error);
    if (!from)
        return fail(PlanFailure::NotANumber, error);
    // The texts as the decimals typed: the comparisons and the grid are exact.
    const Decimal toTyped = *Decimal::fromText(input.to);
    const Decimal fromTyped = *Decimal::fromText(input.from);
    plan.exchanged = compare(fromTyped, toTyped) > 0;
    plan.start = plan.exchanged ? *to : *from;
    plan.end = plan.exchanged ? *from : *to;
    const std::optional<double> step = readBox(input.step, &error);
    if (!step)
        return fail(PlanFailure::NotANumber, error);
    plan.step = *step;

    const Decimal &start = plan.exchanged ? toTyped : fromTyped;
    const Decimal &end = plan.exchanged ? fromTyped : toTyped;
    const Decimal stepTyped = *Decimal::fromText(input.step);
    const std::optional<size_t> steps = DecimalGrid::stepsWithin(start, end, stepTyped, kMaxCurvePoints);
    if (!steps)
        return fail(PlanFailure::WrongStep, wrongStepMessage());
    plan.pointCount = *steps + 1;
    plan.grid = DecimalGrid(start, stepTyped);
    return plan;
}

Curve buildCurve(const QString &formula, const CurvePlan &plan, const CurveProgress &progress)
{
    Curve curve;
    QString error;
    std::optional<mymath::CompiledFormula> compiled = mymath::CompiledFormula::compile(formula, &error);
    if (!compiled) {
        curve.error = error;
        return curve;
    }

    // Ten million points are 160 MB: their pages are faulted in on every
    // core before the one thread that sizes the arrays zeroes them, and the
    // grid is worked out in pieces on every core (each x is its own).
    const size_t points = plan.pointCount;
    for (std::vector<double> *values : {&curve.x, &curve.y}) {
        values->reserve(points);
        prefaultInParallel(values->data(), points * sizeof(double));
        values->resize(points);
    }
    constexpr size_t kGridPiece = 1 << 16;
    parallelFor(std::ptrdiff_t((points + kGridPiece - 1) / kGridPiece), [&](std::ptrdiff_t piece) {
        const size_t first = size_t(piece) * kGridPiece;
        plan.grid.fill(first, std::span<double>(curve.x).subspan(first, std::min(kGridPiece, points - first)));
    });

    // Progress between calls of evaluateAll, each over 128 of its blocks: with
    // 16, 14 of 15 cores would wait for the 16th block, and every call ends
    // only once each thread has had its turn, which on a busy machine waits.
    constexpr size_t kChunk = 1 << 19;
    for (size_t done = 0; done < plan.pointCount;) {
        const size_t count = std::min(kChunk, plan.pointCount - done);
        const size_t built = compiled->evaluateAll(curve.x.data() + done, count, curve.y.data() + done, &error);
        if (built < count) {
            curve.error = error;
            curve.x.resize(done + built);
            curve.y.resize(done + built);
            return curve;
        }
        done += count;
        if (progress && !progress(done, plan.pointCount)) {
            curve.x.resize(done);
            curve.y.resize(done);
            return curve;
        }
    }
    return curve;
}

} // namespace plotwright
