#pragma once
#include <cstddef>
#include <memory>
#include <span>

// How a curve is scaled into -1 ... 1 for drawing.
struct CurveScale
{
    enum class Kind {
        ByMagnitude,     // divided by its largest magnitude (Normir)
        BetweenExtremes, // its smallest value to -1, its largest to 1 (NormirMM)
    };
    Kind kind = Kind::ByMagnitude;
    double maxAbs = 0.0;
    double max = 0.0;
    double min = 0.0;

    // Value i of values as it is drawn.
    double drawn(const double *values, size_t i) const;
};

// A curve as a graph draws it, read where it lies: graph point p is value p,
// drawn at key p / keyDivisor and scaled by scale. owner keeps the values
// alive while a graph draws them, so that a graph holds no copy of its
// points (a spline of 10^6 samples has 50 M of them, 800 MB as key and value
// pairs) and views showing the same smoothing share one array.
struct GraphCurve
{
    std::shared_ptr<const void> owner;
    std::span<const double> values;
    double keyDivisor = 1.0;
    CurveScale scale;

    size_t size() const { return values.size(); }
    double key(size_t p) const { return double(p) / keyDivisor; }
    double drawn(size_t p) const { return scale.drawn(values.data(), p); }
};
