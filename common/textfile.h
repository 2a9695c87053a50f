#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Reading and writing the suite's text files.
//
// Reading: a byte-order mark selects UTF-8 or UTF-16 LE/BE; without one, bytes
// that are valid UTF-8 are read as UTF-8, anything else as Windows-1251. CR, LF
// and CR LF end a line; a final line break adds no empty line.
//
// Writing: CR LF after every line; Windows-1251 without a byte-order mark when
// every character fits, otherwise UTF-8 with one. The old file is replaced
// atomically: a failed save leaves it as it was.
namespace textfile {

// Longest line a reader accepts; a longer one is an error naming the line.
constexpr size_t kMaxLineBytes = size_t(64) << 20;

// Called with each line as UTF-8 and its number (from 1). The view is valid
// only during the call. Return false to stop reading.
using LineHandler = std::function<bool(std::string_view line, size_t lineNumber)>;

// Reads the file line by line without holding its lines. Returns false, with
// a message that names the file (and the line, for an over-long one), when
// the file cannot be read.
bool forEachLine(const QString &path, const LineHandler &onLine, QString *error);

// All lines of a small file (language files, project headers).
std::optional<QStringList> readLines(const QString &path, QString *error);

// "Cannot open file "%1". %2" with the full path and the system's reason.
QString cannotOpenMessage(const QString &path, const QString &reason);

// Collects lines and writes them in one piece.
class Writer
{
public:
    void addLine(std::string_view utf8);
    void addLine(const QString &line);
    // Reserves room for about this many bytes of text.
    void reserve(qsizetype bytes) { m_utf8.reserve(size_t(bytes)); }

    // Replaces the file atomically. On failure the old file is intact and
    // error names the file and the reason.
    bool commit(const QString &path, QString *error) const;

private:
    std::string m_utf8;
    bool m_ascii = true;
};

// Writes the lines as one file through Writer.
bool writeLines(const QString &path, const QStringList &lines, QString *error);

} // namespace textfile
