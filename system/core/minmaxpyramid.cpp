#include "minmaxpyramid.h"

void MinMaxPyramid::clear()
{
    m_size = 0;
    m_levels.clear();
}

void MinMaxPyramid::merge(Range &into, const Range &other)
{
    // Strict comparisons keep the first occurrence; merges go left to right.
    if (other.min < into.min) {
        into.min = other.min;
        into.minIndex = other.minIndex;
    }
    if (other.max > into.max) {
        into.max = other.max;
        into.maxIndex = other.maxIndex;
    }
}

void MinMaxPyramid::update(size_t level, size_t block, const Range &values)
{
    std::vector<Range> &blocks = m_levels[level];
    if (block == blocks.size())
        blocks.push_back(values);
    else
        merge(blocks[block], values);
}

void MinMaxPyramid::append(double value)
{
    const size_t index = m_size++;
    size_t span = kFanout; // values per block of the level
    for (size_t level = 0;; ++level, span *= kFanout) {
        // A level starts once there are more values than one block below
        // covers; its first block then takes over that block's extremes.
        if (level > 0 && index < span / kFanout)
            break;
        if (level == m_levels.size()) {
            m_levels.emplace_back();
            if (level > 0)
                m_levels[level].push_back(m_levels[level - 1].front());
        }
        update(level, index / span, Range{value, value, index, index});
    }
}
