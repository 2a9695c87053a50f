#include "resultarray.h"

#include "prefault.h"

namespace {

template<typename Array>
void resizeArray(Array &values, size_t n)
{
    if (n > values.capacity()) {
        // Free the old storage first, so that old and new never coexist.
        Array().swap(values);
        values.reserve(n);
        prefaultInParallel(values.data(), values.capacity() * sizeof(double));
    }
    values.resize(n);
}

} // namespace

void resizeResultArray(std::vector<double> &values, size_t n)
{
    resizeArray(values, n);
}

void resizeResultArray(SampledPoints &values, size_t n)
{
    resizeArray(values, n);
}
