/*
 * Turns a stretch of a curve into graph points, with keys counted from the curve's start: from 10
 * with divisor 100 begins at key 0.1.
 */
#include "scaledpoints.h"

#include "prefault.h"
#include "tvl.h"

#include <algorithm>
#include <qcustomplot.h>

QVector<QCPGraphData> scaledPoints(std::span<const double> curve, size_t from, size_t to, double keyDivisor,
                                   const CurveScale &scale)
{
    to = std::min(to, curve.size());
    QVector<QCPGraphData> points;
    if (from >= to)
        return points;
    // Has to come before the prefault, which touches this very buffer; with the full size
    // reserved, adding points does not move it.
    points.reserve(qsizetype(to - from));
    // A spline's 50 M points are 800 MB: the first touch of their pages
    // would cost more than computing them.
    prefaultInParallel(points.data(), size_t(points.capacity()) * sizeof(QCPGraphData));
    const double *y = curve.data();
    if (scale.kind == CurveScale::Kind::ByMagnitude) {
        for (size_t i = from; i < to; ++i)
            points.emplace_back(double(i) / keyDivisor, tvl::Normir(y, i, scale.maxAbs));
    } else {
        for (size_t i = from; i < to; ++i)
            points.emplace_back(double(i) / keyDivisor, tvl::NormirMM(y, i, scale.max, scale.min));
    }
    return points;
}
