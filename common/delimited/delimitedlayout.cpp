#include "delimitedtext.h"

#include "recordsplitter.h"

#include <map>
#include <string>
#include <vector>

namespace delimited {

namespace {

using detail::RecordSplitter;

// A file's start: enough records to see its layout, few enough that a
// look at it costs nothing beside the reading.
constexpr size_t kSampleBytes = 64 * 1024;
constexpr size_t kSampleLines = 1000;

// The order of preference on a tie: a comma is also the decimal separator of
// the suite's numbers, so it is the last to be taken for the delimiter.
constexpr char kCandidates[] = {'\t', ';', '|', ','};

struct SampleLine
{
    std::string text;
    bool isNumber; // the whole line reads as one of the suite's numbers
};

struct SampleRecord
{
    size_t line;          // where it begins, from 1
    size_t fields;        // as cut
    size_t countedFields; // as detection counts them: 1 for a line that is a number
    bool empty;           // an empty line
};

// The records of the sample cut with one delimiter. A record still open at
// the sample's end, or one that breaks the quoting, ends the sample there.
std::vector<SampleRecord> recordsOf(const std::vector<SampleLine> &lines, char delimiter, bool numberLineIsOneField)
{
    std::vector<SampleRecord> records;
    RecordSplitter splitter(delimiter);
    for (size_t i = 0; i < lines.size(); ++i) {
        const SampleLine &line = lines[i];
        const auto status = splitter.addLine(line.text, i + 1, [&](std::span<const std::string_view> fields,
                                                                   size_t first) {
            const bool empty = fields.size() == 1 && fields[0].empty();
            const bool oneLineNumber = numberLineIsOneField && first == i + 1 && line.isNumber;
            records.push_back({first, fields.size(), oneLineNumber ? 1 : fields.size(), empty});
            return true;
        });
        if (status != RecordSplitter::Status::Ok)
            break;
    }
    return records;
}

// The count most records have, the larger on a tie, and how many have it.
std::pair<size_t, size_t> commonCount(const std::vector<SampleRecord> &records)
{
    std::map<size_t, size_t> occurrences;
    for (const SampleRecord &record : records) {
        if (!record.empty)
            ++occurrences[record.countedFields];
    }
    std::pair<size_t, size_t> best{0, 0};
    for (const auto &[count, times] : occurrences) {
        if (times >= best.second)
            best = {count, times};
    }
    return best;
}

DecimalSeparator decimalOf(const std::vector<SampleLine> &lines, char delimiter, size_t fromLine)
{
    size_t points = 0;
    size_t commas = 0;
    std::string scratch;
    RecordSplitter splitter(delimiter);
    for (size_t i = fromLine - 1; i < lines.size(); ++i) {
        const auto status = splitter.addLine(lines[i].text, i + 1, [&](std::span<const std::string_view> fields,
                                                                       size_t) {
            for (const std::string_view field : fields) {
                if (field.find('.') != std::string_view::npos)
                    points += detail::isNumberIn(field, DecimalSeparator::Point, scratch);
                else if (field.find(',') != std::string_view::npos)
                    commas += numberformat::isNumber(field);
            }
            return true;
        });
        if (status != RecordSplitter::Status::Ok)
            break;
    }
    return points > commas ? DecimalSeparator::Point : DecimalSeparator::Comma;
}

// True when the header line's fields are numbers, not names.
bool holdsOnlyNumbers(const std::vector<SampleLine> &lines, char delimiter, size_t line, DecimalSeparator decimal)
{
    bool numbers = false;
    bool texts = false;
    std::string scratch;
    RecordSplitter splitter(delimiter);
    for (size_t i = line - 1; i < lines.size(); ++i) {
        const auto status = splitter.addLine(lines[i].text, i + 1, [&](std::span<const std::string_view> fields,
                                                                       size_t) {
            for (const std::string_view field : fields) {
                if (field.empty())
                    continue;
                if (detail::isNumberIn(field, decimal, scratch))
                    numbers = true;
                else
                    texts = true;
            }
            return false; // the header record alone
        });
        if (status != RecordSplitter::Status::Ok || !splitter.inQuotedField())
            break;
    }
    return numbers && !texts;
}

} // namespace

std::optional<Layout> detectLayout(textfile::TextSource &source, const ReadOptions &options, QString *error)
{
    std::vector<SampleLine> lines;
    size_t bytes = 0;
    const bool read = source.forEachLine([&](std::string_view line, size_t) {
        lines.push_back({std::string(line), numberformat::isNumber(line)});
        bytes += line.size() + 1;
        return bytes < kSampleBytes && lines.size() < kSampleLines;
    }, error);
    if (!read)
        return std::nullopt;

    Layout layout;
    std::vector<SampleRecord> records;
    const char named = options.delimiter;
    if (named != 0) {
        records = recordsOf(lines, named, false);
        layout.fieldCount = commonCount(records).first;
        layout.delimiter = named;
    } else {
        size_t bestTimes = 0;
        for (const char candidate : kCandidates) {
            std::vector<SampleRecord> cut = recordsOf(lines, candidate, options.numberLineIsOneField);
            const auto [count, times] = commonCount(cut);
            if (count >= 2 && times > bestTimes) {
                bestTimes = times;
                layout.delimiter = candidate;
                layout.fieldCount = count;
                records = std::move(cut);
            }
        }
    }
    if (layout.fieldCount < 2 && named == 0) {
        layout.delimiter = 0;
        records = recordsOf(lines, detail::kNoDelimiter, false);
        layout.fieldCount = commonCount(records).first;
    }
    const char cutWith = layout.delimiter != 0 ? layout.delimiter : detail::kNoDelimiter;

    for (const SampleRecord &record : records) {
        if (!record.empty && record.fields == layout.fieldCount) {
            layout.headerLine = record.line;
            break;
        }
    }
    if (layout.headerLine == 0) {
        layout.fieldCount = 0; // no record at all, or none of the common count as cut
        return layout;
    }

    layout.decimal = options.decimal != DecimalSeparator::Detect ? options.decimal
                                                                  : decimalOf(lines, cutWith, layout.headerLine);
    layout.headerHoldsNames = !holdsOnlyNumbers(lines, cutWith, layout.headerLine, layout.decimal);
    return layout;
}

} // namespace delimited
