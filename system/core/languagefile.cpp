/*
 * Turns an interface language file into a list of exactly kLaterLineCount texts. read() refuses a
 * file too short for the required lines and cuts off what lies beyond the last known one, then the
 * Texts constructor fills the remaining gap with built-in English, so line() can index its whole
 * range.
 */
#include "languagefile.h"

#include "textfile.h"

namespace languagefile {

QString path(const QString &programFolder, const QString &code)
{
    return programFolder + QStringLiteral("/Languages/") + code + QStringLiteral(".ln");
}

std::optional<Texts> read(const QString &filePath, QString *error)
{
    std::optional<QStringList> lines = textfile::readLines(filePath, error);
    if (!lines)
        return std::nullopt;
    if (lines->size() < kLineCount) {
        if (error)
            *error = QStringLiteral("The language file \"%1\" has no line %2: it needs %3 lines.")
                         .arg(filePath).arg(lines->size() + 1).arg(kLineCount);
        return std::nullopt;
    }
    if (lines->size() > kLaterLineCount)
        lines->resize(kLaterLineCount);
    return Texts(std::move(*lines));
}

Texts::Texts(QStringList lines)
    : m_lines(std::move(lines))
{
    static const char16_t *const kEnglishLaterLines[kLaterLineCount - kLineCount] = {
        u"Savitzky\u2013Golay",
        u"Smoothing spline",
        u"Finish",
        u"Export shown &curves\u2026",
        u"Export shown curves",
        u"&Copy chart",
        u"Recent files",
        u"Scale",
        u"Drawing (-1 ... 1)",
        u"degree",
    };
    for (qsizetype number = m_lines.size() + 1; number <= kLaterLineCount; ++number)
        m_lines.append(QString::fromUtf16(kEnglishLaterLines[number - kLineCount - 1]));
}

} // namespace languagefile
