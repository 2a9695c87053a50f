/*
 * Builds two kinds of path by plain text work, without looking at the disk: a picture's file name
 * from the entered name, the page and the format, and the help page's path from the language the
 * interface shows.
 */
#include "outputnames.h"

#include <QDir>

QString pictureFileName(const QString &entered, int page, PictureFormat format)
{
    const QString extension = format == PictureFormat::Bmp   ? QStringLiteral(".bmp")
                              : format == PictureFormat::Png ? QStringLiteral(".png")
                              : format == PictureFormat::Svg ? QStringLiteral(".svg")
                                                             : QStringLiteral(".pdf");
    QString name = entered;
    // Only the chosen format's extension is dropped: with Png on page 1, "a.PNG" gives "a.png" but
    // "a.bmp" gives "a.bmp.png".
    if (name.endsWith(extension, Qt::CaseInsensitive))
        name.chop(extension.size());
    switch (page) {
    case 2:
        name += QStringLiteral("-Phase portait");
        break;
    case 3:
        name += QStringLiteral("-Pseudo-phase portait");
        break;
    case 4:
        name += QStringLiteral("-5 Schedules");
        break;
    default:
        break;
    }
    return name + extension;
}

QString helpPagePath(const QString &programFolder, const QString &constructCaption)
{
    // The whole caption must match, case included; other text selects the English page.
    const bool russian = constructCaption == QStringLiteral("Построить");
    const QString page = russian ? QStringLiteral("Help/Rus/TARVELO system help rus.htm")
                                 : QStringLiteral("Help/Eng/TARVELO system help eng.htm");
    return QDir::cleanPath(programFolder + QLatin1Char('/') + page);
}
