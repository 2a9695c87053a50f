#include "numberlines.h"

#include "numberformat.h"
#include "parallelfor.h"

#include <algorithm>
#include <string>
#include <vector>

namespace numberformat {

bool writeNumberLines(std::span<const double> values, const std::function<bool(std::string_view lines)> &write)
{
    constexpr size_t kBlockValues = size_t(1) << 15;
    constexpr size_t kBlocksAtOnce = 64;
    // A value in the general format with its line break needs at most this.
    constexpr size_t kBytesPerLine = size_t(kMaxFormattedLength) + 2;

    // Each block's text is reserved whole beforehand, so that nothing is
    // allocated inside the parallel loop.
    std::vector<std::string> blocks(std::min(kBlocksAtOnce, (values.size() + kBlockValues - 1) / kBlockValues));
    for (std::string &block : blocks)
        block.reserve(kBlockValues * kBytesPerLine);
    for (size_t first = 0; first < values.size(); first += kBlockValues * kBlocksAtOnce) {
        const size_t count = std::min(values.size() - first, kBlockValues * kBlocksAtOnce);
        const std::ptrdiff_t blockCount = std::ptrdiff_t((count + kBlockValues - 1) / kBlockValues);
        parallelFor(blockCount, [&](std::ptrdiff_t b) {
            std::string &text = blocks[size_t(b)];
            text.clear();
            const size_t begin = first + size_t(b) * kBlockValues;
            const size_t end = std::min(begin + kBlockValues, first + count);
            char line[kBytesPerLine];
            for (size_t i = begin; i < end; ++i) {
                const int length = formatTo(line, values[i]);
                line[length] = '\r';
                line[length + 1] = '\n';
                text.append(line, size_t(length) + 2);
            }
        });
        for (std::ptrdiff_t b = 0; b < blockCount; ++b) {
            if (!write(blocks[size_t(b)]))
                return false;
        }
    }
    return true;
}

} // namespace numberformat
