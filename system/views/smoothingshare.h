#pragma once
#include "smoothedcolumn.h"

#include <cstddef>
#include <memory>
#include <vector>

// The smoothings of the loaded table's columns that the views draw, shared:
// a view that asks for a column smoothed as another view already draws it
// gets that view's result rather than a second one (800 MB for a spline of
// 10^6 samples). A result lives as long as some view holds it; the share
// itself only remembers where to find it.
class SmoothingShare
{
public:
    // The result some view holds of column smoothed as request asks (whether
    // it draws the values or the derivative does not matter: a result has
    // both); nothing when none does.
    std::shared_ptr<const SmoothedColumn> find(std::ptrdiff_t column, const SmoothingRequest &request) const;
    // Hands a finished result of column over to be shared.
    std::shared_ptr<const SmoothedColumn> share(std::ptrdiff_t column, SmoothedColumn result);
    // A new table: no result found so far stands for its columns.
    void forgetAll() { m_entries.clear(); }

private:
    struct Entry
    {
        std::ptrdiff_t column;
        std::weak_ptr<const SmoothedColumn> result;
    };
    std::vector<Entry> m_entries;
};
