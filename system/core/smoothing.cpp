#include "smoothing.h"

int lastSmoothingCode(Smoothing smoothing)
{
    switch (smoothing) {
    case Smoothing::Lsm:
        return 1;
    case Smoothing::Spline:
        return 2;
    case Smoothing::No:
        break;
    }
    return 3;
}

Smoothing smoothingOfLastCode(int code)
{
    if (code == 1)
        return Smoothing::Lsm;
    if (code == 2)
        return Smoothing::Spline;
    return Smoothing::No;
}

int scheduleRecordCode(Smoothing smoothing)
{
    switch (smoothing) {
    case Smoothing::Lsm:
        return 2;
    case Smoothing::Spline:
        return 3;
    case Smoothing::No:
        break;
    }
    return 1;
}

std::optional<Smoothing> smoothingOfScheduleRecordCode(long long code)
{
    if (code == 1)
        return Smoothing::No;
    if (code == 2)
        return Smoothing::Lsm;
    if (code == 3)
        return Smoothing::Spline;
    return std::nullopt;
}

int portraitRecordCode(Smoothing smoothing)
{
    return smoothing == Smoothing::Spline ? 2 : 1;
}

std::optional<Smoothing> smoothingOfPortraitRecordCode(long long code)
{
    if (code == 1)
        return Smoothing::Lsm;
    if (code == 2)
        return Smoothing::Spline;
    return std::nullopt;
}
