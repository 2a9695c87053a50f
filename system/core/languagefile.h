#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The interface language files "Languages/Eng.ln" and "Languages/Rus.ln"
// beside the program: one text per line, taken whole (blanks and empty lines
// included). Lines 1 to 59 must be there; lines 60 and 61 hold the texts of
// the later smoothings, 62 to 69 those of the charts' later commands
// ("Finish", "Export shown curves", "Copy chart", "Recent files", the
// Schedule's "Scale" menu and its legend's "degree"), and a file that stops
// before them (one made for an older copy of the suite) shows them in
// English. Further lines are
// ignored. Read in the
// suite's text encodings (a byte-order mark selects UTF-8 or UTF-16, else
// UTF-8 when valid, else Windows-1251) with CR, LF or CR LF line ends.
namespace languagefile {

inline constexpr int kLineCount = 59;      // the lines every file has
inline constexpr int kLaterLineCount = 69; // the lines read, when there

// The texts of one file.
class Texts
{
public:
    // lines: kLineCount ... kLaterLineCount of them; the later ones missing
    // are taken from the English built in.
    explicit Texts(QStringList lines);
    // Line 1 ... kLaterLineCount.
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
