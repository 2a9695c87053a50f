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
    lines->resize(kLineCount);
    return Texts(std::move(*lines));
}

} // namespace languagefile
