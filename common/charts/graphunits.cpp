#include "graphunits.h"

#include <algorithm>
#include <qcustomplot.h>

namespace {

constexpr double kSplinePointsPerSample = 50.0;

GraphUnits pointsOf(double pointsPerKey, bool spline)
{
    GraphUnits units;
    units.pointsPerKey = pointsPerKey;
    if (spline) {
        units.pointsPerSample = kSplinePointsPerSample;
        units.pointOffset = 1.0; // spline point p lies at sample (p + 1) / 50
    }
    return units;
}

} // namespace

GraphUnits GraphUnits::byMagnitude(double maxAbs, double pointsPerKey, bool spline)
{
    GraphUnits units = pointsOf(pointsPerKey, spline);
    // A curve of zeros is drawn as zeros, which it is.
    units.valueScale = maxAbs == 0.0 ? 1.0 : maxAbs;
    return units;
}

GraphUnits GraphUnits::betweenExtremes(double max, double min, double pointsPerKey, bool spline)
{
    GraphUnits units = pointsOf(pointsPerKey, spline);
    if (max == min) {
        // Drawn as 0 all along: 0 stands for the one value.
        units.valueScale = 1.0;
        units.valueOffset = max;
    } else {
        units.valueScale = (max - min) / 2.0;
        units.valueOffset = (max + min) / 2.0;
    }
    return units;
}

std::optional<GraphPoint> pointNearKey(const QCPGraph &graph, const GraphUnits &units, double key)
{
    const QSharedPointer<QCPGraphDataContainer> data = graph.data();
    if (data->isEmpty())
        return std::nullopt;
    const auto begin = data->constBegin();
    const auto end = data->constEnd();
    auto at = std::lower_bound(begin, end, key, [](const QCPGraphData &p, double k) { return p.key < k; });
    if (at == end || (at != begin && key - (at - 1)->key <= at->key - key))
        --at;
    GraphPoint point;
    point.index = size_t(at - begin);
    point.key = at->key;
    point.drawn = at->value;
    point.sample = units.sampleOfPoint(double(point.index));
    point.value = units.valueOf(at->value);
    return point;
}
