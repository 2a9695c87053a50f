#include "batchcommand.h"
#include "mainwindow.h"
#include "qtuserdialogs.h"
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
    TForm2 splash;
    splash.show();
    splash.repaint();
    QCoreApplication::processEvents();
    QThread::msleep(3000);

    QtUserDialogs dialogs;
    TForm1 window(dialogs);
    dialogs.setParent(&window);
    window.show();
    splash.hide();
    return application.exec();
}
