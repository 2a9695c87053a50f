#include "numberlines.h"

#include "numberformat.h"
#include "parallelfor.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace numberformat {

namespace {

constexpr size_t kBlockValues = size_t(1) << 15;
constexpr size_t kBlocksAtOnce = 64;
// A value in the general format with its line break needs at most this.
constexpr size_t kBytesPerLine = size_t(kMaxFormattedLength) + 2;

// The lines of count values, whose block of values from first on
// valuesOf(slot, first, n) gives (slot: which of the blocks formatted at
// once it is, for room of its own; nullopt to stop), written in order.
//
// The blocks are formatted kBlocksAtOnce at a time on every core. While
// one round is formatted, one piece of the same loop writes the round
// before, so the writing (the one part that runs on one thread) goes on
// all the time and the other threads keep ahead of it:
//
//     round:      1          2          3
//     format:   [b0..b63] [b0..b63] [b0..b63]
//     write:              [round 1] [round 2] [round 3]
template<typename ValuesOf>
bool writeBlocks(size_t count, ValuesOf &&valuesOf, const std::function<bool(std::string_view lines)> &write)
{
    const size_t totalBlocks = (count + kBlockValues - 1) / kBlockValues;
    const size_t roundBlocks = std::min(kBlocksAtOnce, totalBlocks);
    // Two rounds of texts, each block's reserved whole beforehand, so that
    // nothing is allocated inside the parallel loop.
    std::vector<std::string> texts[2];
    for (std::vector<std::string> &round : texts) {
        round.resize(roundBlocks);
        for (std::string &block : round)
            block.reserve(kBlockValues * kBytesPerLine);
    }
    std::vector<char> computed(roundBlocks);
    size_t waiting = 0; // blocks of the round before, not yet written
    bool written = true;
    for (size_t firstBlock = 0, round = 0;; firstBlock += roundBlocks, round ^= 1) {
        const size_t blocks = std::min(roundBlocks, totalBlocks - std::min(totalBlocks, firstBlock));
        if (blocks == 0 && waiting == 0)
            return true;
        std::vector<std::string> &filling = texts[round];
        const std::vector<std::string> &finished = texts[round ^ 1];
        const std::ptrdiff_t writer = waiting > 0 ? 1 : 0;
        // Piece 0 writes the round before (dynamic scheduling hands it out
        // first); the others format this round's blocks.
        parallelFor(std::ptrdiff_t(blocks) + writer, [&](std::ptrdiff_t piece) {
            if (piece < writer) {
                for (size_t b = 0; b < waiting && written; ++b)
                    written = write(finished[b]);
                return;
            }
            const size_t b = size_t(piece - writer);
            const size_t first = (firstBlock + b) * kBlockValues;
            const std::optional<std::span<const double>> values
                = valuesOf(b, first, std::min(kBlockValues, count - first));
            computed[b] = values.has_value();
            if (!values)
                return;
            // Filled as a local and swapped back: the blocks' strings lie side
            // by side, and each append writes its string's length, which the
            // threads filling the neighbours would take from each other.
            std::string text;
            text.swap(filling[b]);
            text.clear();
            char line[kBytesPerLine];
            for (const double value : *values) {
                const int length = formatTo(line, value);
                line[length] = '\r';
                line[length + 1] = '\n';
                text.append(line, size_t(length) + 2);
            }
            filling[b].swap(text);
        });
        if (!written)
            return false;
        if (std::find(computed.begin(), computed.begin() + std::ptrdiff_t(blocks), 0)
            != computed.begin() + std::ptrdiff_t(blocks))
            return false;
        waiting = blocks;
    }
}

} // namespace

bool writeNumberLines(std::span<const double> values, const std::function<bool(std::string_view lines)> &write)
{
    return writeBlocks(values.size(), [&](size_t, size_t first, size_t n) {
        return std::optional<std::span<const double>>(values.subspan(first, n));
    }, write);
}

bool writeComputedNumberLines(size_t count, const ComputeBlock &compute,
                              const std::function<bool(std::string_view lines)> &write)
{
    // Room for each block formatted at once: its values, then as much work.
    std::vector<double> room(std::min(kBlocksAtOnce, (count + kBlockValues - 1) / kBlockValues) * 2 * kBlockValues);
    return writeBlocks(count, [&](size_t slot, size_t first, size_t n) -> std::optional<std::span<const double>> {
        const std::span<double> values(room.data() + slot * 2 * kBlockValues, n);
        const std::span<double> work(room.data() + (slot * 2 + 1) * kBlockValues, n);
        if (!compute(first, values, work))
            return std::nullopt;
        return values;
    }, write);
}

} // namespace numberformat
