#pragma once
#include <cstddef>
#include <vector>

// Smallest and largest value of any run of a growing sequence, in time that
// does not depend on the run's length: a pyramid of block minima and maxima,
// 64 values per block at the first level, 64 blocks per block above.
// Appending keeps it current at a cost of a few comparisons per value.
class MinMaxPyramid
{
public:
    struct Range
    {
        double min;
        double max;
        size_t minIndex; // where min first occurs
        size_t maxIndex; // where max first occurs
    };

    static constexpr size_t kFanout = 64;

    void clear();
    void append(double value);
    // Appends many values; the same as appending them one by one, faster.
    void append(const double *values, size_t count);
    size_t size() const { return m_size; }

    // The extremes of the kFanout values of a first-level block; first is
    // the index of values[0]. Blocks are independent of each other, so a
    // long run of them can be measured on several threads and then appended.
    static Range blockOf(const double *values, size_t first);
    // Appends whole first-level blocks, as appending their values would;
    // size() must be at a block boundary.
    void appendBlocks(const Range *blocks, size_t count);

    // The extremes of values [begin, end); end > begin and end <= size().
    // values(i) gives value i, so the pyramid keeps no copy of the data.
    template<typename Values>
    Range range(size_t begin, size_t end, const Values &values) const;

private:
    void update(size_t level, size_t block, const Range &values);
    // Adds the extremes of the next 64 values at a block boundary.
    void appendBlock(const Range &block);
    static void merge(Range &into, const Range &other);

    size_t m_size = 0;
    std::vector<std::vector<Range>> m_levels; // level L: blocks of 64^(L+1) values
};

template<typename Values>
MinMaxPyramid::Range MinMaxPyramid::range(size_t begin, size_t end, const Values &values) const
{
    Range result{values(begin), values(begin), begin, begin};
    size_t i = begin;
    while (i < end) {
        // The widest block that starts at i and ends within the run.
        size_t span = 1;
        size_t level = 0;
        while (level < m_levels.size() && i % (span * kFanout) == 0 && i + span * kFanout <= end) {
            span *= kFanout;
            ++level;
        }
        if (level == 0) {
            const double v = values(i);
            merge(result, Range{v, v, i, i});
        } else {
            merge(result, m_levels[level - 1][i / span]);
        }
        i += span;
    }
    return result;
}
