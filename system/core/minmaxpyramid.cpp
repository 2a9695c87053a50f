/*
 * Keeps block extremes at several widths so that a range query can step over long runs. Appending
 * adds to the first level and carries the same extremes up through the wider ones, starting a new
 * top level when the one below gets its second block. Bulk appending measures aligned runs of 64
 * first and carries each up once, ending in the same levels.
 */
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
    // Block numbers grow by one at a time, so a block is either the next to add or one already
    // begun.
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
            // Value 64 is the first to reach level 1: block 0 below already covers values 0 to 63,
            // and the update that follows merges value 64 in.
            if (level > 0)
                m_levels[level].push_back(m_levels[level - 1].front());
        }
        update(level, index / span, Range{value, value, index, index});
    }
}

void MinMaxPyramid::appendBlock(const Range &block)
{
    // The last index decides because a whole block arrives at once: the first ends at 63 and stays
    // in level 0, the second ends at 127 and starts level 1.
    const size_t last = m_size + kFanout - 1; // the block's last index
    m_size += kFanout;
    if (m_levels.empty())
        m_levels.emplace_back();
    m_levels[0].push_back(block);
    size_t span = kFanout * kFanout;
    for (size_t level = 1; last >= span / kFanout; ++level, span *= kFanout) {
        if (level == m_levels.size()) {
            m_levels.emplace_back();
            m_levels[level].push_back(m_levels[level - 1].front());
        }
        update(level, last / span, block);
    }
}

MinMaxPyramid::Range MinMaxPyramid::blockOf(const double *values, size_t first)
{
    Range block{values[0], values[0], first, first};
    for (size_t i = 1; i < kFanout; ++i) {
        const double v = values[i];
        if (v < block.min) {
            block.min = v;
            block.minIndex = first + i;
        }
        if (v > block.max) {
            block.max = v;
            block.maxIndex = first + i;
        }
    }
    return block;
}

void MinMaxPyramid::appendBlocks(const Range *blocks, size_t count)
{
    for (size_t b = 0; b < count; ++b)
        appendBlock(blocks[b]);
}

void MinMaxPyramid::append(const double *values, size_t count)
{
    size_t k = 0;
    // At size 60, 200 values go in as 4 single ones up to the boundary, 3 blocks of 64 and 4
    // single ones.
    while (k < count && m_size % kFanout != 0)
        append(values[k++]);
    for (; count - k >= kFanout; k += kFanout)
        appendBlock(blockOf(values + k, m_size));
    while (k < count)
        append(values[k++]);
}
