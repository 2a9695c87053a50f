/*
 * Drives the Creation page of the real window through its named widgets: fills the input boxes,
 * presses the buttons, then checks the plotted series, the Save button and the recorded messages.
 * Each test, and each data row, gets its own window, scripted dialogs and temporary folder from
 * init, and cleanup removes them. The checks directly follow a click, so they count on the
 * construction being over when the click returns.
 */
#include "backgroundwork.h"
#include "database.h"
#include "failingallocation.h"
#include "mainwindow.h"
#include "scripteddialogs.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <qcustomplot.h>

class CreationPageTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowLayout();
    void initialInputsDrawAndSave();
    void reversedBoundsAreExchanged();
    void constructErrors_data();
    void constructErrors();
    void savedFormulaIsTheConstructedOne();
    void clearThenFailingConstructLeavesSaveDisabled();
    void failedSaveSaysSoAndNotReady();
    void constructOutOfMemoryThenConstructs_data();
    void constructOutOfMemoryThenConstructs();
    void cancelledConstructKeepsTheCurve();

private:
    // Looks a widget up by type and object name. A wrong name aborts the whole test program with
    // that name in the message, so callers can use the pointer without testing it.
    template<typename T>
    T *find(const char *name) const
    {
        T *widget = m_window->findChild<T *>(name);
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    void setInputs(const QString &formula, const QString &from, const QString &to, const QString &step);
    QCPGraph *series() const { return find<QCustomPlot>("Chart1")->graph(0); }

    ScriptedDialogs *m_dialogs = nullptr;
    TForm1 *m_window = nullptr;
    QTemporaryDir *m_dir = nullptr;
};

void CreationPageTest::init()
{
    // The window is given a reference to the dialogs, so they are created before it, and cleanup
    // deletes the window first.
    m_dialogs = new ScriptedDialogs;
    m_window = new TForm1(*m_dialogs);
    m_window->show();
    m_dir = new QTemporaryDir;
}

void CreationPageTest::cleanup()
{
    delete m_window;
    delete m_dialogs;
    delete m_dir;
}

// Only types the texts; nothing is constructed until Button1 is pressed or Enter is hit in the
// Step box.
void CreationPageTest::setInputs(const QString &formula, const QString &from, const QString &to, const QString &step)
{
    find<QLineEdit>("Edit2")->setText(formula);
    find<QLineEdit>("Edit3")->setText(from);
    find<QLineEdit>("Edit4")->setText(to);
    find<QLineEdit>("Edit5")->setText(step);
}

void CreationPageTest::windowLayout()
{
    QCOMPARE(m_window->windowTitle(), QString("Plotwright"));
    auto *pages = find<QTabWidget>("PageControl1");
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->tabText(0), QString("Drawing"));
    QCOMPARE(pages->tabText(1), QString("Digitizing"));
    QCOMPARE(pages->tabText(2), QString("Creation"));
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(!find<QPushButton>("Button3")->isEnabled());
    QCOMPARE(find<QLineEdit>("Edit2")->text(), QString("x^2"));

    // The chart keeps 152 pixels on its left and 6 below it as the window grows.
    pages->setCurrentIndex(2);
    // The page is made current before the resize, and the events are processed before measuring,
    // so that the layout has been applied to the visible page.
    m_window->resize(1000, 700);
    QCoreApplication::processEvents();
    auto *chart = find<QCustomPlot>("Chart1");
    QWidget *page = chart->parentWidget();
    QCOMPARE(chart->geometry().left(), 152);
    QCOMPARE(chart->width(), page->width() - 152);
    QCOMPARE(chart->height(), page->height() - 6);
}

void CreationPageTest::initialInputsDrawAndSave()
{
    const QString path = m_dir->filePath("parabola.txt");
    m_dialogs->fileAnswers.append({path, {}});
    QTest::mouseClick(find<QPushButton>("Button1"), Qt::LeftButton);
    // No inputs are set here, so this pins the ones the window starts with: x^2 from -10 to 10 in
    // steps of 1 makes 21 points, the first at x = -10 with value 100.
    QCOMPARE(series()->dataCount(), 21);
    QCOMPARE(series()->data()->at(0)->key, -10.0);
    QCOMPARE(series()->data()->at(0)->value, 100.0);
    QCOMPARE(series()->data()->at(20)->value, 100.0);
    QCOMPARE(find<QProgressBar>("Gauge1")->value(), 20);
    QVERIFY(find<QPushButton>("Button3")->isEnabled());

    QTest::mouseClick(find<QPushButton>("Button3"), Qt::LeftButton);
    QCOMPARE(m_dialogs->fileCaptions, QStringList{"Save as..."});
    QCOMPARE(m_dialogs->fileFilters, QStringList{"TXT (*.txt)"});
    QCOMPARE(m_dialogs->defaultSuffixes, QStringList{"txt"});
    QCOMPARE(m_dialogs->messages, QStringList{"Ready"});
    QCOMPARE(m_dialogs->errors, QStringList());

    QString error;
    const std::optional<Table> table = LoadTextColumn(path, &error);
    QVERIFY2(table, qPrintable(error));
    // One row for the formula and 21 for the values. Row n holds the point x = n - 11: row 2 is x
    // = -9 with 81, row 11 is x = 0, and row 21 is x = 10.
    QCOMPARE(table->storedRows(0), size_t(22));
    QCOMPARE(table->cell(0, 0), QString("x^2"));
    QCOMPARE(table->cell(0, 1), QString("100"));
    QCOMPARE(table->cell(0, 2), QString("81"));
    QCOMPARE(table->cell(0, 11), QString("0"));
    QCOMPARE(table->cell(0, 21), QString("100"));
}

// The curve is built beside the window; the user cancels as soon as the work
// shows, and the page keeps the curve it had.
void CreationPageTest::cancelledConstructKeepsTheCurve()
{
    // The curve that has to survive: 21 points starting at the value 100. The cancelled one would
    // have 2001 points starting at -1, so the count and the first value tell them apart.
    QTest::mouseClick(find<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(series()->dataCount(), 21);
    auto *indicator = m_window->findChild<WorkIndicator *>(QStringLiteral("WorkIndicator"));
    QVERIFY(indicator);
    bool sawWork = false;
    // The slot runs while the second click is still being handled, which is how the test can
    // cancel in the middle of a construction. A QVERIFY failing in here leaves only the lambda.
    const QMetaObject::Connection cancelling = connect(indicator, &WorkIndicator::workStarted, this, [&] {
        sawWork = true;
        QVERIFY(!find<QPushButton>("Button1")->isEnabled());
        indicator->cancel();
    });
    setInputs("x^3", "-1", "1", "0,001");
    QTest::mouseClick(find<QPushButton>("Button1"), Qt::LeftButton);
    // The lambda holds references to locals of this test, so the connection is cut as soon as the
    // click is over.
    disconnect(cancelling);
    // Without this check, a construction that never announced its work would not be noticed as the
    // cause of a failure below.
    QVERIFY(sawWork);
    QCOMPARE(series()->dataCount(), 21);
    QCOMPARE(series()->data()->at(0)->value, 100.0);
    QVERIFY(find<QPushButton>("Button3")->isEnabled());
    QVERIFY(find<QPushButton>("Button1")->isEnabled());
    // Cancelling is not an error: no error box appears, and both buttons are usable again.
    QVERIFY(m_dialogs->errors.isEmpty());
}

void CreationPageTest::reversedBoundsAreExchanged()
{
    setInputs("x", "10", "-10", "1");
    find<QPushButton>("Button1")->click();
    // The exchange is visible to the user: the boxes themselves are rewritten, and the curve runs
    // upwards from -10.
    QCOMPARE(find<QLineEdit>("Edit3")->text(), QString("-10"));
    QCOMPARE(find<QLineEdit>("Edit4")->text(), QString("10"));
    QCOMPARE(series()->dataCount(), 21);
    QCOMPARE(series()->data()->at(0)->key, -10.0);
}

// Each row expects either a plain message or an error box, with the other column empty, and the
// number of points left on the chart. Wrong bounds or steps give the plain message; unreadable
// numbers and formula failures give the error box.
void CreationPageTest::constructErrors_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("message");   // a plain message
    QTest::addColumn<QString>("error");     // the error box
    QTest::addColumn<int>("points");
    const QString wrongStep = QString::fromUtf8("Неверный шаг");
    QTest::newRow("equal bounds") << "x" << "1" << "1" << "0,5" << wrongStep << QString() << 0;
    QTest::newRow("negative step") << "x" << "0" << "1" << "-1" << wrongStep << QString() << 0;
    QTest::newRow("step 0") << "x" << "0" << "1" << "0" << wrongStep << QString() << 0;
    QTest::newRow("bad bound") << "x" << "0" << "1,,5" << "1" << QString()
                               << "'1,,5' is not a valid floating point value" << 0;
    QTest::newRow("unbalanced") << "(x" << "0" << "1" << "1" << QString() << "Unbalanced parentheses" << 0;
    QTest::newRow("fails midway, points so far stay") << "1/x" << "-2" << "2" << "1" << QString()
                                                      << "Floating point division by zero" << 2;
    // 10^29 and 10^30 are drawn, then 10^31 exceeds the evaluator's range, which leaves two
    // points.
    QTest::newRow("overflow") << "10^x" << "29" << "32" << "1" << QString() << "Floating point overflow" << 2;
    // The 11th point of the decimal grid is 0 itself, not 5,55E-17.
    QTest::newRow("1/x meets 0 on the grid typed") << "1/x" << "-1" << "1" << "0,1" << QString()
                                                  << "Floating point division by zero" << 10;
}

void CreationPageTest::constructErrors()
{
    QFETCH(QString, formula);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, step);
    QFETCH(QString, message);
    QFETCH(QString, error);
    QFETCH(int, points);
    setInputs(formula, from, to, step);
    find<QPushButton>("Button1")->click();
    // Comparing whole lists also proves that nothing was shown twice and that the other kind of
    // box stayed closed.
    QCOMPARE(m_dialogs->messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_dialogs->errors, error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(series()->dataCount(), points);
    // Even when some points were drawn before the failure, an incomplete curve cannot be saved.
    QVERIFY(!find<QPushButton>("Button3")->isEnabled());
}

void CreationPageTest::savedFormulaIsTheConstructedOne()
{
    const QString path = m_dir->filePath("kept.txt");
    setInputs("x^2", "-2", "2", "1");
    find<QPushButton>("Button1")->click();
    // The box is changed after the construction, yet the first line of the file must still be the
    // formula that produced the values.
    find<QLineEdit>("Edit2")->setText("edited afterwards");
    m_dialogs->fileAnswers.append({path, {}});
    find<QPushButton>("Button3")->click();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("x^2\r\n4\r\n1\r\n0\r\n1\r\n4\r\n"));
}

void CreationPageTest::clearThenFailingConstructLeavesSaveDisabled()
{
    find<QPushButton>("Button1")->click();
    QVERIFY(find<QPushButton>("Button3")->isEnabled());
    find<QPushButton>("Button2")->click();
    QCOMPARE(series()->dataCount(), 0);
    QVERIFY(!find<QPushButton>("Button3")->isEnabled());
    // The upper bound and the step keep their starting values. log x fails at the very first
    // point, x = 0, so the Save button that Clear disabled has no reason to come back.
    find<QLineEdit>("Edit2")->setText("log x");
    find<QLineEdit>("Edit3")->setText("0");
    find<QPushButton>("Button1")->click();
    QVERIFY(!find<QPushButton>("Button3")->isEnabled());
}

void CreationPageTest::failedSaveSaysSoAndNotReady()
{
    // A folder where the file should go: the save fails and says which file.
    const QString path = m_dir->filePath("taken.txt");
    QVERIFY(QDir(m_dir->path()).mkdir("taken.txt"));
    find<QPushButton>("Button1")->click();
    m_dialogs->fileAnswers.append({QString(), {}});
    m_dialogs->fileAnswers.append({path, {}});
    find<QPushButton>("Button3")->click();   // cancelled: nothing happens
    QCOMPARE(m_dialogs->messages, QStringList());
    QCOMPARE(m_dialogs->errors, QStringList());
    find<QPushButton>("Button3")->click();
    QCOMPARE(m_dialogs->messages, QStringList());
    // A failed save gives exactly one error naming the path and no "Ready". The button stays
    // enabled, as the curve is still there to be saved.
    QCOMPARE(m_dialogs->errors.size(), 1);
    QVERIFY(m_dialogs->errors.at(0).contains(path));
    QVERIFY(find<QPushButton>("Button3")->isEnabled());
}

void CreationPageTest::constructOutOfMemoryThenConstructs_data()
{
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("Construct button") << false;
    QTest::newRow("Enter in the Step box") << true;
}

// Runs the same failure through both ways of starting a construction, the button and the Enter
// key. The page must report it once, drop the old curve, and then manage the same construction
// when memory is available.
void CreationPageTest::constructOutOfMemoryThenConstructs()
{
    QFETCH(bool, byEnter);
    auto construct = [&] {
        if (byEnter)
            QTest::keyClick(find<QLineEdit>("Edit5"), Qt::Key_Return);
        else
            find<QPushButton>("Button1")->click();
    };

    find<QPushButton>("Button1")->click();   // the starting parabola, saveable
    QVERIFY(find<QPushButton>("Button3")->isEnabled());
    // 1,000,001 points: 8 MB for each coordinate.
    setInputs("x", "0", "1000000", "1");
    size_t refused = 0;
    {
        // The limit of 1 << 20 is 1,048,576, far below the 8,000,008 bytes that 1,000,001 doubles
        // need. The block ends before the checks and the second construction, so these run without
        // the failing allocations.
        FailingAllocations failing(1 << 20);
        construct();
        refused = failing.refused();
    }
    // Proves that an allocation really was refused; otherwise the error below could have another
    // cause.
    QVERIFY(refused > 0);
    QCOMPARE(m_dialogs->errors, QStringList{"Out of memory."});
    QCOMPARE(m_dialogs->messages, QStringList());
    // As any failed construction leaves the page: nothing drawn, nothing to save.
    QCOMPARE(series()->dataCount(), 0);
    QVERIFY(!find<QPushButton>("Button3")->isEnabled());

    construct();
    QCOMPARE(series()->dataCount(), 1000001);
    QCOMPARE(series()->data()->at(1000000)->value, 1000000.0);
    QVERIFY(find<QPushButton>("Button3")->isEnabled());
    // Still the one error from the first attempt: the successful construction adds none.
    QCOMPARE(m_dialogs->errors.size(), 1);
}

// The window and its widgets need a QApplication, which this main creates.
QTEST_MAIN(CreationPageTest)
#include "tst_creationpage.moc"
