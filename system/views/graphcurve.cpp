/*
 * Picks the scaling formula by kind; ByMagnitude ignores max and min.
 */
#include "graphcurve.h"

#include "tvl.h"

double CurveScale::drawn(const double *values, size_t i) const
{
    return kind == Kind::ByMagnitude ? tvl::Normir(values, i, maxAbs) : tvl::NormirMM(values, i, max, min);
}
