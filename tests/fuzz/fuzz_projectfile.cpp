// The project reader on any bytes: a project or a message naming the file.
// A project that was read is saved and read back: its records survive, and
// after the first save (which drops blank cells) the table does too.
#include "fuzzinput.h"
#include "projectfile.h"
#include "sametable.h"

namespace {

ProjectFile saveAndRead(const ProjectFile &project, const QString &path)
{
    QStringList log;
    for (const ScheduleRecord &record : project.schedule)
        log << QString::number(record.column) << QString::number(record.smoothing)
            << QString::number(record.derivative) << QString::number(record.degree);
    QString error;
    FUZZ_REQUIRE(writeProjectFile(path, {project.table, log, project.phase, project.pseudo}, &error));
    std::optional<ProjectFile> again = readProjectFile(path, &error);
    FUZZ_REQUIRE(again.has_value());
    FUZZ_REQUIRE(again->schedule.size() == project.schedule.size());
    for (size_t i = 0; i < project.schedule.size(); ++i) {
        const ScheduleRecord &a = project.schedule[i];
        const ScheduleRecord &b = again->schedule[i];
        FUZZ_REQUIRE(a.column == b.column && a.smoothing == b.smoothing && a.derivative == b.derivative
                     && a.degree == b.degree && a.line == b.line);
    }
    FUZZ_REQUIRE(again->phase.has_value() == project.phase.has_value());
    FUZZ_REQUIRE(again->pseudo.has_value() == project.pseudo.has_value());
    return std::move(*again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = inputFile(data, size, ".tsp");
    QString error;
    const std::optional<ProjectFile> project = readProjectFile(path, &error);
    if (!project) {
        requireNamesFile(error, path);
        return 0;
    }
    FUZZ_REQUIRE(project->schedule.size() <= size_t(kScheduleSlots));
    FUZZ_REQUIRE(project->columnCount == project->table.columnCount());
    FUZZ_REQUIRE(project->rowCount == project->table.rowCount());

    const ProjectFile once = saveAndRead(*project, path);
    const ProjectFile twice = saveAndRead(once, path);
    FUZZ_REQUIRE(sameTable(once.table, twice.table));
    return 0;
}
