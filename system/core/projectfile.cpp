/*
 * Converts between a project file and its records: a header of fixed line positions, followed by
 * the table's body. Reading checks each header line as it arrives, keeps the numbers and smoothing
 * parameters in arrays indexed by line number, and builds the records only once the whole header
 * is there. Writing starts from a header full of -1, puts in what was built and appends the body.
 * A smoothing with parameters stores them on its degree line, so both directions consult the
 * smoothing code to know what that line holds.
 */
#include "projectfile.h"

#include "database.h"
#include "textfile.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int kPhaseLine = 27;
constexpr int kPseudoLine = 30;
// Beyond any column index or degree a real project holds.
constexpr long long kLargestHeaderNumber = 1LL << 31;

std::optional<long long> parseHeaderNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // std::from_chars takes a minus sign but no plus, so " +7 " must reach it as "7".
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "7a" is refused, and so are an empty line and a value
    // too large for long long.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    if (value > kLargestHeaderNumber)
        return std::nullopt;
    // Every negative number marks what was not built, as -1 does.
    return std::max<long long>(value, -1);
}

const char *expectedOnLine(size_t line)
{
    if (line == 1)
        return "the column count";
    if (line == 2)
        return "the row count";
    if (line < size_t(kPhaseLine)) {
        static const char *const kRecord[4] = {"a column index or -1", "a smoothing code or -1",
                                               "a derivative flag or -1", "a degree or -1"};
        return kRecord[(line - 3) % 4];
    }
    if (line < size_t(kPseudoLine)) {
        static const char *const kPhase[3] = {"a column index or -1", "a smoothing code or -1", "a degree or -1"};
        return kPhase[line - kPhaseLine];
    }
    static const char *const kPseudo[4] = {"an X column index or -1", "a Y column index or -1",
                                           "a smoothing code or -1", "a degree or -1"};
    return kPseudo[line - kPseudoLine];
}

QString shown(std::string_view line)
{
    return QString::fromUtf8(line.data(), qsizetype(std::min<size_t>(line.size(), 80)));
}

} // namespace

namespace {

// The degree line of a record, or the parameters that stand in its place.
QString degreeLine(std::optional<Smoothing> smoothing, long long degree, const SmoothingParameters &parameters)
{
    if (smoothing && hasParameterLine(*smoothing))
        return parameterLine(*smoothing, parameters);
    return QString::number(degree);
}

// The smoothing whose parameters a header line holds in place of a degree,
// given the header read so far; nullopt for every other line.
std::optional<Smoothing> parametersOnLine(size_t line, const long long *header)
{
    std::optional<Smoothing> smoothing;
    if (line >= 3 && line < size_t(kPhaseLine) && (line - 3) % 4 == 3)
        smoothing = smoothingOfScheduleRecordCode(header[line - 2]);
    else if (line == size_t(kPhaseLine) + 2 || line == size_t(kPseudoLine) + 3)
        smoothing = smoothingOfPortraitRecordCode(header[line - 1]);
    if (smoothing && hasParameterLine(*smoothing))
        return smoothing;
    return std::nullopt;
}

} // namespace

QStringList scheduleRecordLines(const ScheduleRecord &record)
{
    return {QString::number(record.column), QString::number(record.smoothing), QString::number(record.derivative),
            degreeLine(smoothingOfScheduleRecordCode(record.smoothing), record.degree, record.parameters)};
}

std::optional<ProjectFile> readProjectFile(const QString &path, QString *error)
{
    // Indexed by line number from 1, so entry 0 stays unused.
    long long header[kProjectHeaderLines + 1] = {};
    SmoothingParameters parameters[kProjectHeaderLines + 1];
    DataBaseBodyBuilder body;
    const auto readHeaderLine = [&](std::string_view line, size_t lineNumber) {
        // Relies on the lines coming in order: the smoothing code must already be in header when
        // its degree line is examined. A line of parameters leaves its own header entry at 0,
        // which the record then carries as its degree.
        if (const std::optional<Smoothing> smoothing = parametersOnLine(lineNumber, header)) {
            if (readParameterLine(*smoothing, QString::fromUtf8(line.data(), qsizetype(line.size())),
                                  parameters[lineNumber]))
                return QString();
            return QStringLiteral("File \"%1\", line %2: '%3' is not valid (the smoothing's parameters were expected).")
                .arg(path).arg(lineNumber).arg(shown(line));
        }
        const std::optional<long long> number = parseHeaderNumber(line);
        // The two counts cannot be negative; on the other lines -1 means not built.
        const bool isCount = lineNumber <= 2;
        if (!number || (isCount && *number < 0))
            return QStringLiteral("File \"%1\", line %2: '%3' is not valid (%4 was expected).")
                .arg(path).arg(lineNumber).arg(shown(line)).arg(QLatin1String(expectedOnLine(lineNumber)));
        header[lineNumber] = *number;
        return QString();
    };
    size_t linesRead = 0;
    if (!readHeaderAndBody(path, size_t(kProjectHeaderLines), readHeaderLine, body, &linesRead, error))
        return std::nullopt;
    if (linesRead < size_t(kProjectHeaderLines)) {
        if (error)
            *error = QStringLiteral("File \"%1\" ends at line %2; a project has at least %3 lines (line %4 should hold %5).")
                         .arg(path).arg(linesRead).arg(kProjectHeaderLines).arg(linesRead + 1)
                         .arg(QLatin1String(expectedOnLine(linesRead + 1)));
        return std::nullopt;
    }

    ProjectFile project;
    project.columnCount = size_t(header[1]);
    project.rowCount = size_t(header[2]);
    for (int slot = 0; slot < kScheduleSlots; ++slot) {
        const size_t p = size_t(3 + 4 * slot);
        // The replay ends at the first slot that holds no graph.
        if (header[p] < 0)
            break;
        project.schedule.push_back({header[p], header[p + 1], header[p + 2], header[p + 3], p, parameters[p + 3]});
    }
    // A phase portrait has one column, hence the -1 in the second field.
    if (header[kPhaseLine] >= 0)
        project.phase = PortraitRecord{header[kPhaseLine], -1, header[kPhaseLine + 1], header[kPhaseLine + 2],
                                       size_t(kPhaseLine), parameters[kPhaseLine + 2]};
    // Needs both of its columns; if either is negative the portrait is left out.
    if (header[kPseudoLine] >= 0 && header[kPseudoLine + 1] >= 0)
        project.pseudo = PortraitRecord{header[kPseudoLine], header[kPseudoLine + 1], header[kPseudoLine + 2],
                                        header[kPseudoLine + 3], size_t(kPseudoLine), parameters[kPseudoLine + 3]};
    project.table = body.take(project.columnCount, project.rowCount);
    // The header's counts are replaced by those of the table actually built, so the two agree for
    // the caller.
    project.columnCount = project.table.columnCount();
    project.rowCount = project.table.rowCount();
    return project;
}

bool writeProjectFile(const QString &path, const ProjectContents &contents, QString *error)
{
    // Entries count from 0, so line n is header[n - 1]. Whatever is not filled in below stays -1
    // and is read back as not built.
    QStringList header(kProjectHeaderLines, QStringLiteral("-1"));
    header[0] = QString::number(contents.table.columnCount());
    header[1] = QString::number(contents.rowCount.value_or(contents.table.rowCount()));
    // Six records fill lines 3-26; the portrait lines after them are never overwritten.
    const qsizetype logLines = std::min<qsizetype>(contents.scheduleLog.size(), 4 * kScheduleSlots);
    // An empty log entry ends the copy, leaving the rest of the Schedule lines at -1.
    for (qsizetype j = 0; j < logLines && !contents.scheduleLog[j].isEmpty(); ++j)
        header[2 + j] = contents.scheduleLog[j];
    if (contents.phase) {
        header[kPhaseLine - 1] = QString::number(contents.phase->column);
        header[kPhaseLine] = QString::number(contents.phase->smoothing);
        header[kPhaseLine + 1] = degreeLine(smoothingOfPortraitRecordCode(contents.phase->smoothing),
                                            contents.phase->degree, contents.phase->parameters);
    }
    if (contents.pseudo) {
        header[kPseudoLine - 1] = QString::number(contents.pseudo->column);
        header[kPseudoLine] = QString::number(contents.pseudo->yColumn);
        header[kPseudoLine + 1] = QString::number(contents.pseudo->smoothing);
        header[kPseudoLine + 2] = degreeLine(smoothingOfPortraitRecordCode(contents.pseudo->smoothing),
                                             contents.pseudo->degree, contents.pseudo->parameters);
    }
    textfile::Writer writer;
    writer.reserve(qsizetype(contents.table.memoryBytes()) + 256);
    for (const QString &line : header)
        writer.addLine(line);
    appendDataBaseBody(contents.table, writer);
    return writer.commit(path, error);
}
