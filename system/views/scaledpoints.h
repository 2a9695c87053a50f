#pragma once
#include <QVector>
#include <cstddef>
#include <span>

class QCPGraphData;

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
};

// Points from ... to-1 of curve (clipped to its end) as a graph draws them:
// point i at key i / keyDivisor, its value scaled.
QVector<QCPGraphData> scaledPoints(std::span<const double> curve, size_t from, size_t to, double keyDivisor,
                                   const CurveScale &scale);
