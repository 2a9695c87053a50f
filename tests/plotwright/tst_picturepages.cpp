/*
 * Drives the main window as a user would, with mouse events, actions and a dropped file, and
 * checks the enabled actions, the colour swatch and the text files written. Every test gets its
 * own window, scripted dialogs and temporary folder. File dialogs are answered from a queue, so a
 * test appends its answer before it triggers the action that asks. Tab 0 is for drawing and
 * exporting; tab 1 opens a picture, picks a colour, chooses a file and then digitizes.
 */
#include "database.h"
#include "failingallocation.h"
#include "mainwindow.h"
#include "scripteddialogs.h"
#include "testfiles.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

class PicturePagesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void strokeIsExported();
    void strokeOnTheBottomRowGivesOne();
    void drawingSurvivesGrowingTheWindow();
    void failedExportThenGoodOneGivesACleanFile();
    void digitizingStates();
    void clickOutsideThePicturePicksNothing();
    void droppedPictureIsOpened();
    void badPictureLeavesThePageAsItWas();
    void editClearOnCreationClearsDigitizing();
    void digitizeOutOfMemoryKeepsThePage();

private:
    // Looks a child up by object name at any depth. A missing one ends the whole run, so callers
    // use the pointer without a check.
    template<typename T>
    T *find(const char *name) const
    {
        T *child = m_window->findChild<T *>(name);
        if (!child)
            qFatal("no child %s", name);
        return child;
    }
    bool enabled(const char *action) const { return find<QAction>(action)->isEnabled(); }
    void stroke(const QPoint &from, const QPoint &to);
    QColor shownSwatch() const;
    QString makeChart();

    ScriptedDialogs *m_dialogs = nullptr;
    TForm1 *m_window = nullptr;
    QTemporaryDir *m_dir = nullptr;
};

void PicturePagesTest::init()
{
    // The window is given the dialogs by reference, so they are created before it and deleted
    // after it in cleanup.
    m_dialogs = new ScriptedDialogs;
    m_window = new TForm1(*m_dialogs);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_dir = new QTemporaryDir;
}

void PicturePagesTest::cleanup()
{
    delete m_window;
    delete m_dialogs;
    delete m_dir;
}

// Draws with the right button: press, a move to the midpoint, a move to the end, release. With
// equal points it leaves a single dot, which several tests use.
void PicturePagesTest::stroke(const QPoint &from, const QPoint &to)
{
    QWidget *area = find<QWidget>("PaintBox1");
    QTest::mousePress(area, Qt::RightButton, Qt::NoModifier, from);
    QTest::mouseMove(area, (from + to) / 2);
    QTest::mouseMove(area, to);
    QTest::mouseRelease(area, Qt::RightButton, Qt::NoModifier, to);
}

// The colour the swatch shows on screen, not only the one its palette holds.
QColor PicturePagesTest::shownSwatch() const
{
    QWidget *swatch = find<QFrame>("Panel1");
    // grab renders the widget, so the pixel is what gets painted at the middle of the swatch.
    return swatch->grab().toImage().pixelColor(swatch->rect().center());
}

// A sine plotted over axes and a grid, as a chart picture looks.
QString PicturePagesTest::makeChart()
{
    QImage chart(200, 100, QImage::Format_RGB32);
    chart.fill(Qt::white);
    for (int x = 0; x < 200; x += 20)
        for (int y = 0; y < 100; ++y)
            chart.setPixel(x, y, qRgb(220, 220, 220));
    // The curve is set after the axis, so blue wins where they meet, as at x = 0.
    for (int x = 0; x < 200; ++x) {
        chart.setPixel(x, 50, qRgb(0, 0, 0));
        chart.setPixel(x, 50 - int(std::lround(40 * std::sin(x / 200.0 * 6.283))), qRgb(0, 0, 255));
    }
    const QString path = m_dir->filePath("chart.png");
    chart.save(path);
    return path;
}

void PicturePagesTest::strokeIsExported()
{
    QVERIFY(!enabled("save1"));
    QVERIFY(!enabled("ToolButton8"));
    stroke({10, 20}, {29, 20});
    QVERIFY(enabled("save1"));
    QVERIFY(enabled("ToolButton8"));

    const QString path = m_dir->filePath("drawn.txt");
    m_dialogs->fileAnswers.append({path, {}});
    find<QAction>("save1")->trigger();
    QCOMPARE(m_dialogs->fileCaptions, QStringList{"Save"});
    QCOMPARE(m_dialogs->messages, QStringList{"Ready"});
    const int height = find<QWidget>("PaintBox1")->height();
    QByteArray expected = "drawn.txt\r\n";
    // Columns 10 to 29 give 20 lines, each the height above the bottom edge, height - 20. Columns
    // without drawing add no line.
    for (int x = 10; x <= 29; ++x)
        expected += QByteArray::number(height - 20) + "\r\n";
    QCOMPARE(readTestFile(path), expected);
    QString error;
    QVERIFY2(LoadTextColumn(path, &error), qPrintable(error));

    // The export clears the drawing.
    QVERIFY(!enabled("save1"));
    QVERIFY(!enabled("ToolButton8"));
    // The action is enabled by force to export once more. A file with only its heading shows that
    // the drawing itself is gone, not just that the action was switched off.
    find<QAction>("save1")->setEnabled(true);
    m_dialogs->fileAnswers.append({path, {}});
    find<QAction>("save1")->trigger();
    QCOMPARE(readTestFile(path), QByteArray("drawn.txt\r\n"));
}

void PicturePagesTest::strokeOnTheBottomRowGivesOne()
{
    QWidget *area = find<QWidget>("PaintBox1");
    const int bottom = area->height() - 1;
    // One column is drawn from the last row up to height - 4. It gives a single value, height -
    // (height - 4) = 4, and not one for each row.
    stroke({5, bottom}, {5, bottom - 3});
    const QString path = m_dir->filePath("bottom.txt");
    m_dialogs->fileAnswers.append({path, {}});
    find<QAction>("save1")->trigger();
    QCOMPARE(readTestFile(path), QByteArray("bottom.txt\r\n4\r\n"));
}

void PicturePagesTest::drawingSurvivesGrowingTheWindow()
{
    stroke({3, 3}, {3, 3});
    m_window->resize(m_window->width() + 200, m_window->height() + 100);
    QCoreApplication::processEvents();
    m_window->showMinimized();
    m_window->showNormal();
    QCoreApplication::processEvents();
    // Read after the resize, because the exported value counts from the bottom of the area as it
    // is now, while the dot is still 3 rows from the top.
    const int height = find<QWidget>("PaintBox1")->height();
    const QString path = m_dir->filePath("kept.txt");
    m_dialogs->fileAnswers.append({path, {}});
    find<QAction>("save1")->trigger();
    QCOMPARE(readTestFile(path), "kept.txt\r\n" + QByteArray::number(height - 3) + "\r\n");
}

void PicturePagesTest::failedExportThenGoodOneGivesACleanFile()
{
    // A folder of that name already exists, so no file can be written there and the export has to
    // fail.
    QVERIFY(QDir(m_dir->path()).mkdir("taken.txt"));
    stroke({1, 1}, {1, 1});
    m_dialogs->fileAnswers.append({m_dir->filePath("taken.txt"), {}});
    find<QAction>("save1")->trigger();
    QCOMPARE(m_dialogs->messages, QStringList());
    QCOMPARE(m_dialogs->errors.size(), 1);
    QVERIFY(m_dialogs->errors.at(0).contains("taken.txt"));
    QVERIFY(enabled("save1"));   // the drawing is still there

    const QString path = m_dir->filePath("good.txt");
    m_dialogs->fileAnswers.append({path, {}});
    find<QAction>("save1")->trigger();
    const int height = find<QWidget>("PaintBox1")->height();
    // One heading and one value: nothing of the failed attempt gets into the next file.
    QCOMPARE(readTestFile(path), "good.txt\r\n" + QByteArray::number(height - 1) + "\r\n");
}

void PicturePagesTest::digitizingStates()
{
    find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    // In order: choosing the output file, digitizing, clearing, and whether the picture is shown.
    // isVisibleTo asks about the image relative to the window, whatever the state of the window
    // itself.
    auto state = [&] {
        return QList<bool>{enabled("ToolButton3"), enabled("ToolButton4"), enabled("ToolButton9"),
                           find<QWidget>("Image1")->isVisibleTo(m_window)};
    };
    QCOMPARE(state(), (QList<bool>{false, false, false, false}));
    QCOMPARE(shownSwatch(), QColor(Qt::white));

    m_dialogs->fileAnswers.append({makeChart(), {}});
    find<QAction>("ToolButton1")->trigger();
    QCOMPARE(m_dialogs->fileFilters.last(),
             QString("All supported files (*.bmp *.png);;Bitmap file (*.bmp);;PNG picture (*.png)"));
    QCOMPARE(m_dialogs->messages.last(),
             QString("Choose the color that will be adopted for the color chart(click the mouse on the color)"));
    QCOMPARE(state(), (QList<bool>{true, false, true, true}));

    // The axis first, then the curve's colour.
    QTest::mouseClick(find<QWidget>("Image1"), Qt::LeftButton, Qt::NoModifier, QPoint(10, 50));
    // At x = 10 the wave is at row 38, so the click at row 50 hits the black axis.
    QCOMPARE(shownSwatch(), QColor(0, 0, 0));
    // A second click replaces the first colour. At x = 50 the sine is about 1, so the curve is at
    // row 50 - 40 = 10.
    QTest::mouseClick(find<QWidget>("Image1"), Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    QCOMPARE(shownSwatch(), QColor(0, 0, 255));

    const QString path = m_dir->filePath("sine.txt");
    m_dialogs->fileAnswers.append({path, {}});
    find<QAction>("ToolButton3")->trigger();
    QCOMPARE(state(), (QList<bool>{true, true, true, true}));
    QVERIFY(!QFile::exists(path));   // nothing is written yet

    find<QAction>("ToolButton4")->trigger();
    QCOMPARE(m_dialogs->messages.last(), QString("Ready"));
    QCOMPARE(state(), (QList<bool>{false, false, false, false}));
    QString error;
    const std::optional<Table> table = LoadTextColumn(path, &error);
    QVERIFY2(table, qPrintable(error));
    QCOMPARE(table->cell(0, 0), QString("sine.txt"));
    // The heading and one value for each of the 200 columns.
    QCOMPARE(table->storedRows(0), size_t(201));
    QCOMPARE(table->cell(0, 1), QString("50"));    // sin 0: row 50 of 100
    // The heading takes row 0, so column x of the picture is in row x + 1, and its value is 100
    // less the pixel row.
    QCOMPARE(table->cell(0, 51), QString("90"));   // the top of the wave: row 10

    // Digitizing again needs the picture and the file chosen again.
    find<QAction>("ToolButton4")->trigger();
    QCOMPARE(m_dialogs->messages.last(), QString("Ready"));
    // The action is disabled by now; a count of one shows that triggering it again finished
    // nothing more.
    QCOMPARE(m_dialogs->messages.count("Ready"), 1);

    m_dialogs->fileAnswers.append({makeChart(), {}});
    find<QAction>("ToolButton1")->trigger();
    find<QAction>("ToolButton9")->trigger();
    // Clearing leaves its own action enabled, unlike a finished digitizing, which disables all
    // three.
    QCOMPARE(state(), (QList<bool>{false, false, true, false}));
    QCOMPARE(shownSwatch(), QColor(Qt::white));
}

void PicturePagesTest::droppedPictureIsOpened()
{
    find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(makeChart())});
    QWidget *page = find<QWidget>("TabSheet2");
    // The events are sent straight to the page, without a real drag. The enter event comes first
    // and must be accepted, as a drop follows only then in a real one.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &drop);
    // As "Open picture" leaves the page: shown, ready for the colour and the file.
    QVERIFY(find<QWidget>("Image1")->isVisibleTo(m_window));
    QVERIFY(enabled("ToolButton3") && enabled("ToolButton9"));
    // The single message shows that a drop prompts once, just as opening does.
    QCOMPARE(m_dialogs->messages.size(), 1);
    QTest::mouseClick(find<QWidget>("Image1"), Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    QCOMPARE(shownSwatch(), QColor(0, 0, 255));
}

void PicturePagesTest::clickOutsideThePicturePicksNothing()
{
    find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    m_dialogs->fileAnswers.append({makeChart(), {}});
    find<QAction>("ToolButton1")->trigger();
    QWidget *image = find<QWidget>("Image1");
    QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    // The click below only tests something if the widget is wider than the 200-pixel picture; two
    // pixels from its right edge is then beyond the picture.
    QVERIFY(image->width() > 200);
    QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, QPoint(image->width() - 2, 10));
    QCOMPARE(shownSwatch(), QColor(0, 0, 255));

    const QString path = m_dir->filePath("out.txt");
    m_dialogs->fileAnswers.append({path, {}});
    find<QAction>("ToolButton3")->trigger();
    find<QAction>("ToolButton4")->trigger();
    // The heading and 200 values: the click beside the picture did not disturb the colour used for
    // digitizing.
    QCOMPARE(readTestFile(path).count("\r\n"), 201);
}

void PicturePagesTest::badPictureLeavesThePageAsItWas()
{
    find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    // The file starts with the letters of a bitmap but holds no image, so it passes as a .bmp by
    // name and fails on loading.
    const QString bad = writeTestFile(m_dir->filePath("bad.bmp"), "BM not really");
    m_dialogs->fileAnswers.append({bad, {}});
    find<QAction>("ToolButton1")->trigger();
    QCOMPARE(m_dialogs->errors.size(), 1);
    QVERIFY(m_dialogs->errors.at(0).contains(bad));
    QVERIFY(!enabled("ToolButton3"));
    QVERIFY(!find<QWidget>("Image1")->isVisibleTo(m_window));
}

void PicturePagesTest::editClearOnCreationClearsDigitizing()
{
    find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    m_dialogs->fileAnswers.append({makeChart(), {}});
    find<QAction>("ToolButton1")->trigger();
    // Clear1 is triggered from tab 2, yet it must reset the picture on tab 1.
    find<QTabWidget>("PageControl1")->setCurrentIndex(2);
    find<QAction>("Clear1")->trigger();
    QVERIFY(!enabled("ToolButton3"));
    QVERIFY(!find<QWidget>("Image1")->isVisibleTo(m_window));

    // On the drawing page it clears the drawing, even with Clear disabled.
    find<QTabWidget>("PageControl1")->setCurrentIndex(0);
    stroke({2, 2}, {2, 2});
    find<QAction>("Clear1")->trigger();
    QVERIFY(!enabled("save1"));
    const QString path = m_dir->filePath("empty.txt");
    // As in strokeIsExported, the forced export shows whether any dot is left.
    find<QAction>("save1")->setEnabled(true);
    m_dialogs->fileAnswers.append({path, {}});
    find<QAction>("save1")->trigger();
    QCOMPARE(readTestFile(path), QByteArray("empty.txt\r\n"));
}

void PicturePagesTest::digitizeOutOfMemoryKeepsThePage()
{
    // A black line (the colour before any pick) along the bottom of a picture
    // 20,000 columns wide: its heights take 80 kB.
    constexpr int kWidth = 20000;
    // At 4 bytes each, 20,000 heights take 80,000 bytes, more than the 64 * 1024 = 65,536 given to
    // FailingAllocations below.
    QImage wide(kWidth, 2, QImage::Format_RGB32);
    wide.fill(Qt::white);
    for (int x = 0; x < kWidth; ++x)
        wide.setPixel(x, 1, qRgb(0, 0, 0));
    const QString picture = m_dir->filePath("wide.png");
    QVERIFY(wide.save(picture));
    const QString path = m_dir->filePath("wide.txt");

    find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    m_dialogs->fileAnswers.append({picture, {}});
    find<QAction>("ToolButton1")->trigger();
    m_dialogs->fileAnswers.append({path, {}});
    find<QAction>("ToolButton3")->trigger();
    size_t refused = 0;
    {
        // The block limits the failures to this one trigger. The count is read before the object
        // goes, and the checks and the second attempt run with normal memory.
        FailingAllocations failing(64 * 1024);
        find<QAction>("ToolButton4")->trigger();
        refused = failing.refused();
    }
    // Without a refused request the checks below would prove nothing about running out of memory.
    QVERIFY(refused > 0);
    QCOMPARE(m_dialogs->errors, QStringList{"Out of memory."});
    QVERIFY(!m_dialogs->messages.contains("Ready"));
    QVERIFY(!QFile::exists(path));
    QVERIFY(enabled("ToolButton4"));   // picture and file still chosen

    // The same trigger now succeeds without choosing anything again, so the failure lost neither
    // the picture nor the file name.
    find<QAction>("ToolButton4")->trigger();
    QCOMPARE(m_dialogs->messages.last(), QString("Ready"));
    QCOMPARE(readTestFile(path).count("\r\n"), kWidth + 1);
    // The line is in row 1 of a picture 2 rows high, so each value is 2 - 1 = 1.
    QVERIFY(readTestFile(path).endsWith("\r\n1\r\n"));
}

QTEST_MAIN(PicturePagesTest)
#include "tst_picturepages.moc"
