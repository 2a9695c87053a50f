#include "batchcommand.h"
#include "dialogs.h"
#include "mainwindow.h"
#include "splashwindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

int main(int argc, char *argv[])
{
    // A batch run needs no display: decide before any GUI object exists.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (plotwright::isBatchCommand(arguments)) {
        QCoreApplication application(argc, argv);
        QTextStream errors(stderr);
        return plotwright::runBatchCommand(QCoreApplication::arguments(), errors);
    }

    QApplication application(argc, argv);
    // A window without a title of its own (the splash) is named after the
    // program, whatever the program file is called.
    QApplication::setApplicationName(QStringLiteral("Plotwright"));
    TForm2 splash;
    splash.show();
    splash.repaint();
    QCoreApplication::processEvents();
    QThread::msleep(3000);

    QtDialogs dialogs(QStringLiteral("Plotwright"));
    TForm1 window(dialogs);
    window.show();
    splash.hide();
    return application.exec();
}
