/*
 * Starts the converter either as a batch run on the console streams or as the main window behind a
 * splash screen. The arguments alone decide which, and one run creates just one of the two
 * application objects.
 */
#include "batchconvert.h"
#include "converterwindow.h"
#include "convertersplash.h"
#include "dialogs.h"

#include <QApplication>
#include <QTextStream>
#include <QThread>

int main(int argc, char *argv[])
{
    // The batch mode needs no display, so it is decided before any window
    // system is touched.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (isBatchCommandLine(arguments)) {
        QCoreApplication core(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return runBatchConvert(arguments, out, err);
    }

    QApplication application(argc, argv);

    ConverterSplash splash;
    splash.show();
    splash.repaint();
    QApplication::processEvents();

    QtDialogs dialogs(QStringLiteral("\"TARVELO\" Converter"));
    // The window keeps a reference to dialogs, which is declared first and so outlives it.
    ConverterWindow window(dialogs);
    QThread::msleep(3000);
    splash.hide();
    window.show();
    return QApplication::exec();
}
