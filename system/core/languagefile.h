#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The interface language files "Languages/Eng.ln" and "Languages/Rus.ln"
// beside the program: one text per line, taken whole (blanks and empty lines
// included), lines 1 to 59 used and any further lines ignored. Read in the
// suite's text encodings (a byte-order mark selects UTF-8 or UTF-16, else
// UTF-8 when valid, else Windows-1251) with CR, LF or CR LF line ends.
namespace languagefile {

inline constexpr int kLineCount = 59;

// The texts of one file.
class Texts
{
public:
    explicit Texts(QStringList lines) : m_lines(std::move(lines)) {}
    // Line 1 ... kLineCount.
    const QString &line(int number) const { return m_lines.at(number - 1); }

private:
    QStringList m_lines;
};

// programFolder + "/Languages/" + code + ".ln".
QString path(const QString &programFolder, const QString &code);

// Reads the file whole before anything is applied. Fails with
// "Cannot open file "%s". %s" (full path, system reason) when it cannot be
// read, and with a message naming the file and its first missing line when
// it has fewer than kLineCount lines.
std::optional<Texts> read(const QString &filePath, QString *error);

} // namespace languagefile
