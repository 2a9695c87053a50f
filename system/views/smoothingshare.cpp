#include "smoothingshare.h"

#include "freedmemory.h"

#include <algorithm>

namespace {

// Whether a result answers a request: the same smoothing with the same
// parameters (those it does not use, the degree of a spline say, do not
// count), and as many samples as the request needs to draw its curve.
bool answers(const SmoothedColumn &result, const SmoothingRequest &b)
{
    const SmoothingRequest &a = result.request;
    if (a.smoothing != b.smoothing || result.samples.size() < b.minimumRawSamples)
        return false;
    const SmoothingParameters &p = a.parameters;
    const SmoothingParameters &q = b.parameters;
    switch (a.smoothing) {
    case Smoothing::Lsm:
        return p.degree == q.degree;
    case Smoothing::SavGol:
        return p.window == q.window && p.order == q.order;
    case Smoothing::SmoothingSpline:
        return p.lambda == q.lambda;
    case Smoothing::No:
    case Smoothing::Spline:
        break;
    }
    return true;
}

} // namespace

std::shared_ptr<const SmoothedColumn> SmoothingShare::find(std::ptrdiff_t column, const SmoothingRequest &request) const
{
    for (const Entry &entry : m_entries) {
        if (entry.column != column)
            continue;
        std::shared_ptr<const SmoothedColumn> result = entry.result.lock();
        if (result && answers(*result, request))
            return result;
    }
    return nullptr;
}

std::shared_ptr<const SmoothedColumn> SmoothingShare::share(std::ptrdiff_t column, SmoothedColumn result)
{
    std::erase_if(m_entries, [](const Entry &entry) { return entry.result.expired(); });
    // When the last view lets go of the result, its memory goes back to the system.
    std::shared_ptr<const SmoothedColumn> shared(new SmoothedColumn(std::move(result)), [](const SmoothedColumn *gone) {
        delete gone;
        releaseFreedMemory();
    });
    m_entries.push_back({column, shared});
    return shared;
}
