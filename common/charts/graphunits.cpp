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
    // Through the plottable's data interface, which a graph that draws from
    // a curve of its own answers as well as one that holds its points.
    const size_t count = size_t(graph.dataCount());
    if (count == 0)
        return std::nullopt;
    size_t low = 0; // the first point whose key is not below key
    size_t high = count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (graph.dataMainKey(int(middle)) < key)
            low = middle + 1;
        else
            high = middle;
    }
    size_t at = low;
    if (at == count || (at > 0 && key - graph.dataMainKey(int(at - 1)) <= graph.dataMainKey(int(at)) - key))
        --at;
    GraphPoint point;
    point.index = at;
    point.key = graph.dataMainKey(int(at));
    point.drawn = graph.dataMainValue(int(at));
    point.sample = units.sampleOfPoint(double(point.index));
    point.value = units.valueOf(point.drawn);
    return point;
}
