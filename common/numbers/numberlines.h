#pragma once
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

// Writing millions of values, one a line: the general format of
// numberformat::formatTo, CR LF after each.
namespace numberformat {

// Formats the values a fixed block at a time on every core and hands the
// blocks' text to write() in order, each once it is done, so the text is
// never held whole; it is the same bytes for any number of threads. Stops
// and returns false at the first block that write() refuses.
// write() is called on any of the threads, one call at a time.
bool writeNumberLines(std::span<const double> values, const std::function<bool(std::string_view lines)> &write);

// The same for count values that are computed a block at a time instead of
// held: compute(first, values, work) fills values with the values from index
// first on (values.size() of them, never more than a block), on any thread,
// and may use work (as long) for values of its own; it returns false to stop
// the writing, as when a value cannot be written. The blocks' texts are
// written while the next blocks are computed and formatted, so that the
// writing is never waited for while there is work to do. Returns false when
// compute() or write() refused a block; no text after that block is written.
using ComputeBlock = std::function<bool(size_t first, std::span<double> values, std::span<double> work)>;
bool writeComputedNumberLines(size_t count, const ComputeBlock &compute,
                              const std::function<bool(std::string_view lines)> &write);

} // namespace numberformat
