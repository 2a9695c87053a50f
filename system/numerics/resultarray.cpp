#include "resultarray.h"

#include "prefault.h"

void resizeResultArray(std::vector<double> &values, size_t n)
{
    if (n > values.capacity()) {
        // Free the old storage first, so that old and new never coexist.
        std::vector<double>().swap(values);
        values.reserve(n);
        prefaultInParallel(values.data(), values.capacity() * sizeof(double));
    }
    values.resize(n);
}
