/*
 * Tests how charts leave the program, as named picture files, clipboard images and printed pages,
 * along with the help page path and the starting of companion programs. Tests that need a window
 * build their own WindowFixture, so they share no state. Answers for the scripted dialogs are
 * queued before an action is triggered, because the dialogs are asked while it runs; what they
 * recorded is compared afterwards.
 */
#include "chartoutput.h"
#include "outputnames.h"
#include "scheduleview.h"
#include "toolcommands.h"
#include "windowfixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPrinter>
#include <QTabWidget>
#include <QtTest>
#include <qcustomplot.h>

// Qt Test runs a slot once for each row filled in by the slot of the same name plus _data.
class ToolsTest : public QObject
{
    Q_OBJECT
private slots:
    void pictureNames_data();
    void pictureNames();
    void helpPageFollowsCaption();
    void savesPictureOfPage_data();
    void savesPictureOfPage();
    void dataBasePageHasNoChart();
    void copiesTheChartAsAPicture();
    void printsToPdfAndRestoresOrientation();
    void startsCompanions();
};

void ToolsTest::pictureNames_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");
    const int bmp = int(PictureFormat::Bmp);
    QTest::newRow("schedule") << "graph" << 1 << bmp << "graph.bmp";
    QTest::newRow("schedule, extension typed") << "graph.bmp" << 1 << bmp << "graph.bmp";
    // The typed extension is recognised whatever its case and comes out in lower case.
    QTest::newRow("extension in capitals") << "graph.BMP" << 1 << bmp << "graph.bmp";
    QTest::newRow("phase") << "graph" << 2 << bmp << "graph-Phase portait.bmp";
    QTest::newRow("phase, extension typed") << "graph.bmp" << 2 << bmp << "graph-Phase portait.bmp";
    QTest::newRow("pseudo-phase") << "graph" << 3 << bmp << "graph-Pseudo-phase portait.bmp";
    QTest::newRow("five schedules") << "graph" << 4 << bmp << "graph-5 Schedules.bmp";
    QTest::newRow("png") << "graph.png" << 2 << int(PictureFormat::Png) << "graph-Phase portait.png";
    // Only the extension of the chosen format counts as already typed; another one stays part of
    // the name, and .pdf goes after it.
    QTest::newRow("pdf keeps another extension") << "graph.bmp" << 1 << int(PictureFormat::Pdf) << "graph.bmp.pdf";
}

void ToolsTest::pictureNames()
{
    QFETCH(QString, entered);
    QFETCH(int, page);
    QFETCH(int, format);
    QFETCH(QString, expected);
    QCOMPARE(pictureFileName(entered, page, PictureFormat(format)), expected);
}

void ToolsTest::helpPageFollowsCaption()
{
    QCOMPARE(helpPagePath("/opt/t", QStringLiteral("Построить")), QStringLiteral("/opt/t/Help/Rus/TARVELO system help rus.htm"));
    QCOMPARE(helpPagePath("/opt/t", QStringLiteral("Construct")), QStringLiteral("/opt/t/Help/Eng/TARVELO system help eng.htm"));
}

void ToolsTest::savesPictureOfPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("schedule bmp") << 1 << "bitmap file(*.bmp)" << "graph.bmp" << QByteArray("BM");
    // The hex escape ends at P, which is no hex digit, so this is the byte 0x89 followed by PNG.
    QTest::newRow("phase png") << 2 << "PNG picture (*.png)" << "graph-Phase portait.png" << QByteArray("\x89PNG");
    QTest::newRow("five pdf") << 4 << "PDF document (*.pdf)" << "graph-5 Schedules.pdf" << QByteArray("%PDF");
    QTest::newRow("schedule svg") << 1 << "SVG drawing (*.svg)" << "graph.svg" << QByteArray("<?xml");
}

void ToolsTest::savesPictureOfPage()
{
    QFETCH(int, page);
    QFETCH(QString, filter);
    QFETCH(QString, file);
    QFETCH(QByteArray, magic);
    WindowFixture f;
    f.window->resize(934, 657);
    f.window->FormCreate({f.writeDataBase("run.tsdb", {signalColumn("U", 50)})});
    f.window->scheduleView().consGraphClick();
    f.window->pageControl().setCurrentIndex(page);
    // The file to be written is there already: the question names it, and
    // "No" asks for another name, which is cancelled.
    f.write(file, "kept");
    // The answer has no extension: the filter picks the format and the page its suffix, so page 2
    // with PNG must ask about graph-Phase portait.png.
    f.dialogs.fileAnswers.append({f.folder.filePath("graph"), filter});
    f.dialogs.replaceAnswers.append(false);
    f.action("SaveToBitmapAction")->trigger();
    QCOMPARE(f.dialogs.replaceQuestions, QStringList{replaceQuestion(f.folder.filePath(file))});
    QFile kept(f.folder.filePath(file));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept"));
    // On some platforms an open handle keeps a file from being replaced.
    kept.close();
    // "Yes" replaces it.
    f.dialogs.fileAnswers.append({f.folder.filePath("graph"), filter});
    f.dialogs.replaceAnswers.append(true);
    f.action("SaveToBitmapAction")->trigger();
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(' ')));
    QFile saved(f.folder.filePath(file));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The old bytes begin with none of the four signatures, so a match also shows that the file
    // was rewritten.
    QVERIFY(saved.read(magic.size()) == magic);
    // Two captions come from the refused save, which asks for a name again, and one from the
    // accepted save.
    QCOMPARE(f.dialogs.fileCaptions, (QStringList{"Save", "Save", "Save"}));
}

void ToolsTest::copiesTheChartAsAPicture()
{
    WindowFixture f;
    f.window->resize(934, 657);
    f.window->FormCreate({f.writeDataBase("run.tsdb", {signalColumn("U", 50)})});
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.window->scheduleView().consGraphClick();
    f.window->pageControl().setCurrentIndex(1);
    // A picture left from earlier could otherwise pass for the copy.
    QGuiApplication::clipboard()->clear();
    f.action("CopyChartAction")->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    // A clipboard without a picture gives a null image of width 0, which fails here.
    QVERIFY(copied.width() > 500 && copied.height() > 300);
    // QImage equality includes the pixel format, and the clipboard may hand back a different one,
    // hence the conversion.
    QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), chartsImage({f.window->scheduleView().chart()}));
    QCOMPARE(f.action("CopyChartAction")->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
}

void ToolsTest::dataBasePageHasNoChart()
{
    WindowFixture f;
    f.window->pageControl().setCurrentIndex(0);
    f.action("SaveToBitmapAction")->trigger();
    f.action("PrintAction")->trigger();
    QCOMPARE(f.dialogs.messages, (QStringList{"This page has no chart.", "This page has no chart."}));
    // Saving must stop at the message, before it asks for a file name.
    QVERIFY(f.dialogs.fileCaptions.isEmpty());
}

void ToolsTest::printsToPdfAndRestoresOrientation()
{
    WindowFixture f;
    f.window->resize(934, 657);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(f.folder.filePath("printed.pdf"));
    printer.setPageOrientation(QPageLayout::Portrait);
    QString error;
    QVERIFY(printCharts({f.window->scheduleView().chart()}, printer, 0.05, &error));
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    QFile printed(f.folder.filePath("printed.pdf"));
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QVERIFY(printed.read(4) == "%PDF");
}

void ToolsTest::startsCompanions()
{
    WindowFixture f;
    for (const char *name : {"TARVELO_converter", "Plotwright"}) {
        // The shell sets $0 to the path the script was started by, so TARVELO_converter leaves
        // TARVELO_converter.started beside itself as proof that it ran.
        const QString path = f.write(QLatin1String(name), "#!/bin/sh\ntouch \"$0.started\"\n");
        // A newly written file cannot be executed on Unix until it gets this permission.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    f.action("Converter1")->trigger();
    f.action("Plotwright1")->trigger();
    // The script is a separate process and may finish after trigger() returns, so the check is
    // repeated until it holds or times out.
    QTRY_VERIFY(QFile::exists(f.folder.filePath("TARVELO_converter.started")));
    QTRY_VERIFY(QFile::exists(f.folder.filePath("Plotwright.started")));
    QVERIFY(f.dialogs.errors.isEmpty());
}

QTEST_MAIN(ToolsTest)
#include "tst_tools.moc"
