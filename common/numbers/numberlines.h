#pragma once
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
bool writeNumberLines(std::span<const double> values, const std::function<bool(std::string_view lines)> &write);

} // namespace numberformat
