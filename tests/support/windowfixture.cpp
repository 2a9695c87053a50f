/*
 * Builds the main window on scripted dialogs and a temporary folder, and makes sample columns for
 * it.
 */
#include "windowfixture.h"

#include <cmath>

// The folder and the dialogs are declared before the window, so they exist when it is built and
// outlive it.
WindowFixture::WindowFixture()
    : window(std::make_unique<MainWindow>(dialogs, folder.path()))
{
}

QStringList signalColumn(const QString &name, int n)
{
    QStringList column{name};
    // A slow sine on a rising line, with a decimal comma: i = 10 gives sin(1) * 10 + 0.5, written
    // "8,9147".
    for (int i = 0; i < n; ++i)
        column << QString::number(std::sin(i * 0.1) * 10 + i * 0.05, 'f', 4).replace(QLatin1Char('.'), QLatin1Char(','));
    return column;
}
