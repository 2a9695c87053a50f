#pragma once
#include "smoothing.h"
#include "table.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The project file (.tsp): the table and the constructions that rebuild the
// work shown when it was saved.
//
//   line 1, 2     the table's column and row counts
//   lines 3-26    six Schedule records of four lines: column index, smoothing
//                 ("1" No, "2" LSM, "3" Spline, "4" Savitzky-Golay, "5"
//                 smoothing spline), derivative "1"/"0", degree;
//                 "-1" on every line of an empty slot
//   lines 27-29   phase portrait: column, smoothing (1 LSM, 2 Spline,
//                 3 Savitzky-Golay, 4 smoothing spline), degree
//   lines 30-33   pseudo-phase portrait: X column, Y column, smoothing, degree
//   lines 34-     the table body, as in a data base file from its line 3 on
//
// Every header number is a decimal integer; a negative one marks what was
// not built. A record of Savitzky-Golay or of the smoothing spline holds
// that smoothing's parameters on its degree line instead ("51;3", "auto",
// "1,5E-3": parameterLine), so projects of the other smoothings are written
// as they always were.

// The Schedule chart holds at most six graphs, and a project six records.
constexpr int kScheduleSlots = 6;
constexpr int kProjectHeaderLines = 33;

struct ScheduleRecord
{
    long long column = -1;
    long long smoothing = 0; // 1 No, 2 LSM, 3 Spline
    long long derivative = 0;
    long long degree = 0;
    size_t line = 0;         // the file line of the column index, for messages
    SmoothingParameters parameters; // window, order, lambda of the later smoothings
};

// The record's four lines, as ProjectLog keeps them and a project file holds them.
QStringList scheduleRecordLines(const ScheduleRecord &record);

struct PortraitRecord
{
    long long column = -1;   // the phase column, or the pseudo-phase X column
    long long yColumn = -1;  // the pseudo-phase Y column
    long long smoothing = 0; // 1 LSM, 2 Spline
    long long degree = 0;
    size_t line = 0;
    SmoothingParameters parameters;
};

struct ProjectFile
{
    size_t columnCount = 1;
    size_t rowCount = 1;
    // The records up to the first empty slot (at most six).
    std::vector<ScheduleRecord> schedule;
    std::optional<PortraitRecord> phase;
    std::optional<PortraitRecord> pseudo;
    Table table;
};

// Reads and checks the whole file. A file shorter than 33 lines, a header line
// that is not an integer, or a count that is negative or absurd gives no
// project and a message naming the file, the line and what was expected.
std::optional<ProjectFile> readProjectFile(const QString &path, QString *error);

// What a save writes.
struct ProjectContents
{
    const Table &table;
    QStringList scheduleLog; // four lines per Schedule graph; only the first six records are written
    std::optional<PortraitRecord> phase;
    std::optional<PortraitRecord> pseudo;
    // Line 2 where it is not the table's own row count: the main program's
    // TableRowCount, which for a grid read from a spreadsheet leaves out the
    // grid's two empty rows below the used range.
    std::optional<size_t> rowCount = std::nullopt;
};

// Writes the project through the atomic writer; the old file stays intact on failure.
bool writeProjectFile(const QString &path, const ProjectContents &contents, QString *error);
