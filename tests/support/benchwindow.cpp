/*
 * Writes a table of benchmark values into the fixture's folder, opens it in the main window, and
 * on request shows one tab at a fixed size.
 */
#include "benchwindow.h"

#include "benchdata.h"

#include <QApplication>
#include <QTabWidget>

BenchWindow::BenchWindow(size_t columns, size_t rows)
{
    const QString path = folder.filePath(QStringLiteral("bench.tsdb"));
    QString error;
    if (!writeBenchDataBase(path, columns, rows, &error))
        qFatal("%s", qPrintable(error));
    window->FormCreate({path});
}

void BenchWindow::showOn(QWidget &tab)
{
    window->resize(1280, 800);
    window->show();
    window->pageControl().setCurrentWidget(&tab);
    // Delivers the pending show, resize and layout events now, so the caller does not measure
    // them.
    QApplication::processEvents();
}
