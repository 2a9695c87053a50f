#pragma once
#include <cstddef>
#include <optional>

class QCPGraph;

// How the points of a drawn graph stand for its column, so that a chart can
// say what lies under the mouse without keeping a copy of the curve. Point p
// of the graph (its p-th point by key) is
//
//     sample = (p + pointOffset) / pointsPerSample
//     value  = drawn value * valueScale + valueOffset
//
// A column drawn as it is, or smoothed by the LSM, has a point per sample; a
// spline has 50 per interval, point p at sample (p + 1) / 50. A curve divided
// by its largest magnitude M is unscaled by valueScale M; one mapped between
// its extremes onto -1 ... 1 by (max - min) / 2 and offset (max + min) / 2.
// pointsPerKey (1 / key spacing) turns a key back into a point number, for an
// axis labelled in samples.
struct GraphUnits
{
    double pointsPerKey = 1.0;
    double pointsPerSample = 1.0;
    double pointOffset = 0.0;
    double valueScale = 1.0;
    double valueOffset = 0.0;

    // A curve drawn as value / maxAbs, point p at key p / pointsPerKey.
    static GraphUnits byMagnitude(double maxAbs, double pointsPerKey, bool spline);
    // A curve mapped from [min, max] onto [-1, 1], point p at key p / pointsPerKey.
    static GraphUnits betweenExtremes(double max, double min, double pointsPerKey, bool spline);

    double sampleOfPoint(double point) const { return (point + pointOffset) / pointsPerSample; }
    double sampleOfKey(double key) const { return sampleOfPoint(key * pointsPerKey); }
    double valueOf(double drawn) const { return drawn * valueScale + valueOffset; }
    // Samples per key, and the sample at key 0: the bottom axis's units.
    double samplesPerKey() const { return pointsPerKey / pointsPerSample; }
    double sampleAtKeyZero() const { return pointOffset / pointsPerSample; }
    // Whether a point may fall between two samples.
    bool fractionalSamples() const { return pointsPerSample != 1.0 || pointOffset != 0.0; }
};

// A point of a graph as the read-out shows it.
struct GraphPoint
{
    size_t index = 0;   // the point's place in the graph
    double key = 0.0;   // where it is drawn
    double drawn = 0.0;
    double sample = 0.0; // in the column's samples
    double value = 0.0;  // in the column's units
};

// The point of the graph whose key is nearest to key, found by bisection (the
// keys ascend), so its cost does not grow with the points drawn; nothing for
// an empty graph.
std::optional<GraphPoint> pointNearKey(const QCPGraph &graph, const GraphUnits &units, double key);
