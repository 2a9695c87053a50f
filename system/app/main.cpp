/*
 * Runs the batch export under a QCoreApplication when --export is among the arguments, and
 * otherwise shows the splash window for three seconds before the main window takes over.
 */
#include "batchexport.h"
#include "dialogs.h"
#include "mainwindow.h"
#include "splashwindow.h"

#include <QApplication>
#include <QThread>

int main(int argc, char *argv[])
{
    // The batch export needs no display: it is decided before any window exists.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.contains(QStringLiteral("--export"))) {
        QCoreApplication core(argc, argv);
        return runBatchExport(arguments);
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo System"));
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));

    SplashWindow splash;
    splash.show();
    // The event loop is not running yet, so the splash is painted by hand before the sleep blocks
    // this thread.
    splash.repaint();
    QApplication::processEvents();
    QThread::msleep(3000);

    QtDialogs dialogs(QStringLiteral("\"TARVELO\" system"));
    MainWindow window(dialogs, QCoreApplication::applicationDirPath());
    window.FormCreate(arguments);
    splash.hide();
    window.showAsLastClosed();
    return QApplication::exec();
}
