/*
 * Takes the view of five charts from choosing columns to the end of its animation, firing the
 * timer handlers by hand instead of waiting for the clock. A test loads generated columns, picks
 * an entry in the lists, chooses a kind of curve and presses Button9; run() then ticks until the
 * view stops animating. The columns have to be loaded before pick(), because the list entries
 * stand for them. Whether a build finishes, fails, is aborted or has nothing to draw,
 * everythingUsable() checks that the controls come back. The last tests cover layout and line
 * style, which need no data.
 */
#include "fiveschedulesview.h"
#include "graphpoints.h"
#include "numberformat.h"
#include "optionswindow.h"
#include "pyramidgraph.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <qcustomplot.h>

namespace {

// The default constructor leaves the window without a file, for tests that need no data or that
// write their own file into the fixture's folder first. The other one writes a data base and opens
// it as a command line argument.
struct FiveFixture : WindowFixture
{
    FiveFixture() = default;
    explicit FiveFixture(const QList<QStringList> &columns)
    {
        window->FormCreate({writeDataBase(QStringLiteral("run.tsdb"), columns)});
    }
    FiveSchedulesView &view() { return window->fiveSchedulesView(); }
    // Charts count from 0 while the boxes run from ComboBox5 to ComboBox9. Any other chart number
    // gives a null pointer.
    QComboBox *list(int chart) { return window->findChild<QComboBox *>(QStringLiteral("ComboBox%1").arg(5 + chart)); }
    // items[k]: the entry of list k (0 = no curve, j = grid column j - 1).
    void pick(const QList<int> &items)
    {
        // Lists beyond the end of items keep their present entry, so pick({1}) touches the first
        // list alone. More than five items would reach a null list.
        for (int k = 0; k < items.size(); ++k)
            list(k)->setCurrentIndex(items[k]);
    }
    void choose(const char *radio) { find<QRadioButton>(radio)->setChecked(true); }
    void construct() { find<QPushButton>("Button9")->click(); }
    int points(size_t chart) { return view().series(chart)->dataCount(); }
    // Ticks the animation to its end and returns the number of ticks, collecting the time label
    // after each one if readOuts is given. The loop does not go back to the event loop between
    // ticks, so the count does not depend on the real timers.
    int run(QStringList *readOuts = nullptr)
    {
        int ticks = 0;
        // The limit turns an animation that never ends into a failed tick count instead of a hung
        // test.
        while (view().isAnimating() && ticks < 100000) {
            // The spline has its own timer handler. The radio button is read again on every tick,
            // so it has to stay as it was when the curves were constructed.
            if (find<QRadioButton>("RadioButton10")->isChecked())
                view().Timer5Timer();
            else
                view().Timer4Timer();
            if (readOuts)
                readOuts->append(find<QLabel>("Label20")->text());
            ++ticks;
        }
        return ticks;
    }
    QString text(const char *label) { return find<QLabel>(label)->text(); }
    // Describes the idle state: the build buttons, lists and language choice are enabled, while
    // pause (Button10) and abort (Button11) are disabled. It is false during an animation and also
    // if an ending leaves either of those two enabled.
    bool everythingUsable()
    {
        for (const char *button : {"consGraph", "Button5", "Button6", "Button9"}) {
            if (!find<QPushButton>(button)->isEnabled())
                return false;
        }
        for (int k = 0; k < 5; ++k) {
            if (!list(k)->isEnabled())
                return false;
        }
        return window->optionsWindow().languageGroup()->isEnabled() && find<QRadioButton>("RadioButton8")->isEnabled()
            && find<QRadioButton>("RadioButton10")->isEnabled() && !find<QPushButton>("Button10")->isEnabled()
            && !find<QPushButton>("Button11")->isEnabled();
    }
};

// Builds a column as the table stores it, the name first. The values go through the program's own
// number format, so the cells are written the way it writes numbers.
QStringList column(const QString &name, const QList<double> &values)
{
    QStringList cells{name};
    for (double v : values)
        cells << numberformat::format(v);
    return cells;
}

} // namespace

class FiveSchedulesViewTest : public QObject
{
    Q_OBJECT
private slots:
    void threeColumns_data();
    void threeColumns();
    void differentLengthsEachGetTheWholeCurve_data();
    void differentLengthsEachGetTheWholeCurve();
    void noColumnChosen();
    void typedTextNamingNoColumnBuildsNothing();
    void failuresLeaveEverythingUsable_data();
    void failuresLeaveEverythingUsable();
    void pauseThenAbort_data();
    void pauseThenAbort();
    void labelClickShowsNameAndMaximum();
    void layoutAt204And139();
    void lookFunctions();
};

void FiveSchedulesViewTest::threeColumns_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("axisEnd");
    QTest::addColumn<QStringList>("readOuts");
    // One sample is added per tick and the label moves on every second tick, so ten samples read
    // 0, 0, 1, 1 up to 4, 4.
    const QStringList sampleSeconds{"T= 0 s.", "T= 0 s.", "T= 1 s.", "T= 1 s.", "T= 2 s.",
                                    "T= 2 s.", "T= 3 s.", "T= 3 s.", "T= 4 s.", "T= 4 s."};
    QStringList intervalSeconds;
    // Each spline tick adds 50 points, and 100 points make one second on the label. The integer
    // division keeps whole seconds: tick 3 gives 150 / 100 = 1 and tick 8 gives 400 / 100 = 4.
    for (int tick = 0; tick < 9; ++tick)
        intervalSeconds << QStringLiteral("T= %1 s.").arg(tick * 50 / 100);
    QTest::newRow("raw") << "RadioButton8" << 10 << 10 << 9.0 << sampleSeconds;
    QTest::newRow("lsm") << "RadioButton9" << 10 << 10 << 9.0 << sampleSeconds;
    // Ten samples have nine intervals of 50 points, hence 9 ticks and 450 points. The axis ends at
    // the point count here, while in the other two rows it ends at the last index, 9.
    QTest::newRow("spline") << "RadioButton10" << 9 << 450 << 450.0 << intervalSeconds;
}

void FiveSchedulesViewTest::threeColumns()
{
    QFETCH(QString, radio);
    QFETCH(int, ticks);
    QFETCH(int, points);
    QFETCH(double, axisEnd);
    QFETCH(QStringList, readOuts);
    const QStringList a = column("A", {1, 4, 2, 8, 5, 7, 3, 9, 6, 0});
    FiveFixture f({a, column("B", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), column("C", {9, 8, 7, 6, 5, 4, 3, 2, 1, 5})});
    // The gaps in lists 1 and 3 show that a chart follows its own list and not the order of the
    // columns: column B belongs on chart 2 and column C on chart 4.
    f.pick({1, 0, 2, 0, 3});
    f.choose(radio.toLatin1().constData());
    f.construct();
    QVERIFY(f.view().isAnimating());
    QVERIFY(!f.everythingUsable());
    QVERIFY(!f.window->optionsWindow().languageGroup()->isEnabled());
    QVERIFY(f.find<QPushButton>("Button10")->isEnabled());
    QStringList seen;
    QCOMPARE(f.run(&seen), ticks);
    QCOMPARE(seen, readOuts);

    for (size_t k : {0, 2, 4}) {
        QCOMPARE(f.points(k), points);
        QCOMPARE(f.view().chart(k)->xAxis->range().upper, axisEnd);
        QVERIFY(f.view().chart(k)->xAxis->grid()->visible());
        // x counts the points; each curve spans -1 ... 1 between its own extremes.
        double low = 1, high = -1;
        int x = 0;
        for (const QPointF &point : graphPoints(f.view().series(k))) {
            QCOMPARE(point.x(), double(x++));
            low = std::min(low, point.y());
            high = std::max(high, point.y());
        }
        QCOMPARE(low, -1.0);
        QCOMPARE(high, 1.0);
    }
    QCOMPARE(f.points(1), 0);
    QCOMPARE(f.points(3), 0);
    if (radio == "RadioButton8") // the raw curve ends at the column's last sample, its smallest
        QCOMPARE(graphPoints(f.view().series(0)).back().y(), -1.0);
    QCOMPARE(f.text("Label6"), QStringLiteral("A"));
    // Label7 shows the maximum in the column's own units, 9, although the curve is scaled to -1
    // ... 1.
    QCOMPARE(f.text("Label7"), QStringLiteral("9"));
    QCOMPARE(f.text("Label26"), QStringLiteral("B"));
    QCOMPARE(f.text("Label30"), QStringLiteral("C"));
    QVERIFY(f.text("Label24").isEmpty());
    QCOMPARE(f.find<QProgressBar>("ProgressBar4")->value(), 0);
    QVERIFY(f.everythingUsable());
}

void FiveSchedulesViewTest::differentLengthsEachGetTheWholeCurve_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("longPoints");
    QTest::addColumn<int>("shortPoints");
    // The longest column sets the number of ticks, and the shorter curve stops early at its own
    // length. For the spline, 30 samples give 29 intervals and 1450 points, and 12 samples give 11
    // intervals and 550 points.
    QTest::newRow("raw") << "RadioButton8" << 30 << 30 << 12;
    QTest::newRow("spline") << "RadioButton10" << 29 << 29 * 50 << 11 * 50;
}

void FiveSchedulesViewTest::differentLengthsEachGetTheWholeCurve()
{
    QFETCH(QString, radio);
    QFETCH(int, ticks);
    QFETCH(int, longPoints);
    QFETCH(int, shortPoints);
    // The long column first and the short one last, and the other way round.
    for (const bool shortLast : {true, false}) {
        FiveFixture f({signalColumn("Long", 30), signalColumn("Short", 12)});
        f.pick(shortLast ? QList<int>{1, 2} : QList<int>{2, 1});
        f.choose(radio.toLatin1().constData());
        f.construct();
        QCOMPARE(f.run(), ticks);
        QCOMPARE(f.points(shortLast ? 0 : 1), longPoints);
        QCOMPARE(f.points(shortLast ? 1 : 0), shortPoints);
        QVERIFY(f.everythingUsable());
    }
}

void FiveSchedulesViewTest::noColumnChosen()
{
    FiveFixture f({signalColumn("A", 10)});
    f.pick({1});
    f.construct();
    f.run();
    // A finished curve has to exist first; otherwise the empty chart checked below would prove
    // nothing about clearing.
    QCOMPARE(f.points(0), 10);
    f.pick({0});
    f.construct();
    QVERIFY(!f.view().isAnimating());
    QCOMPARE(f.points(0), 0);
    QVERIFY(f.text("Label6").isEmpty());
    QVERIFY(f.everythingUsable());
}

void FiveSchedulesViewTest::typedTextNamingNoColumnBuildsNothing()
{
    FiveFixture f({signalColumn("A", 10)});
    f.pick({1});
    // List 0 still names a real column, so one unknown name in any list is enough to stop the
    // whole build.
    f.list(3)->setEditText(QStringLiteral("typed"));
    f.construct();
    QVERIFY(!f.view().isAnimating());
    QVERIFY(f.dialogs.messages.isEmpty() && f.dialogs.errors.isEmpty());
    // The two entries are "no curve" and column A. The typed text must not have been added as a
    // third.
    QCOMPARE(f.list(3)->count(), 2);
    QVERIFY(f.everythingUsable());
}

void FiveSchedulesViewTest::failuresLeaveEverythingUsable_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("message");
    QTest::newRow("no number") << "RadioButton8" << "There is no number in column!";
    // A raw curve can be drawn from a single sample, but a spline needs an interval between two.
    QTest::newRow("spline of one sample") << "RadioButton10" << "Too few numbers in column for a spline!";
}

void FiveSchedulesViewTest::failuresLeaveEverythingUsable()
{
    QFETCH(QString, radio);
    QFETCH(QString, message);
    const bool empty = message.startsWith(QLatin1String("There"));
    FiveFixture f({signalColumn("A", 10), empty ? QStringList{"B"} : QStringList{"B", "3"}});
    // The good column is on the first chart, so that chart has already been prepared when the
    // second column fails.
    f.pick({1, 2});
    f.choose(radio.toLatin1().constData());
    f.construct();
    QCOMPARE(f.dialogs.messages, QStringList{message});
    QVERIFY(!f.view().isAnimating());
    // The chart prepared before the failure keeps its labels and range, without points.
    QCOMPARE(f.text("Label6"), QStringLiteral("A"));
    QCOMPARE(f.points(0), 0);
    QVERIFY(f.everythingUsable());

    // A cell that is not a number: the parser's error.
    FiveFixture text;
    // The fixture is built empty because the file goes into its folder, which has to exist before
    // FormCreate gets the path. In the file "n/a" is the third line, and the expected message
    // counts rows in the same way, from the name.
    text.window->FormCreate({text.write(QStringLiteral("u.txt"), "U\r\n1\r\nn/a\r\n")});
    text.pick({1});
    text.construct();
    QCOMPARE(text.dialogs.errors,
             QStringList{"'n/a' is not a valid floating point value\nColumn 1 \"U\", row 3 (the names being row 1)."});
    QVERIFY(!text.view().isAnimating());
    QVERIFY(text.everythingUsable());
}

void FiveSchedulesViewTest::pauseThenAbort_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("paused");
    QTest::newRow("English, raw") << "RadioButton8" << "Stop" << "Start";
    QTest::newRow("Russian, spline") << "RadioButton10" << "Пауза" << "Возобн.";
}

void FiveSchedulesViewTest::pauseThenAbort()
{
    QFETCH(QString, radio);
    QFETCH(QString, running);
    QFETCH(QString, paused);
    FiveFixture f({signalColumn("A", 20), signalColumn("B", 20)});
    f.pick({1, 2});
    f.choose(radio.toLatin1().constData());
    auto *stop = f.find<QPushButton>("Button10");
    // The caption set here is all that differs in language between the rows, and the paused
    // caption has to match it. The view therefore tells the language from the button's text.
    stop->setText(running);
    const bool spline = radio == "RadioButton10";
    auto *timer = f.find<QTimer>(spline ? "Timer5" : "Timer4");
    f.construct();
    QVERIFY(timer->isActive());
    QVERIFY(!f.find<QTimer>(spline ? "Timer4" : "Timer5")->isActive());
    // One tick puts points on the charts, so that the abort below has something to clear.
    spline ? f.view().Timer5Timer() : f.view().Timer4Timer();
    stop->click();
    QCOMPARE(stop->text(), paused);
    QVERIFY(!timer->isActive());
    // A paused run still counts as animating; only finishing or aborting ends it.
    QVERIFY(f.view().isAnimating());

    f.find<QPushButton>("Button11")->click();
    // Aborting during a pause has to restore the running caption too, or the next run would start
    // with the button showing the paused one.
    QCOMPARE(stop->text(), running);
    QVERIFY(!timer->isActive());
    QVERIFY(!f.view().isAnimating());
    QCOMPARE(f.points(0), 0);
    QCOMPARE(f.points(1), 0);
    QCOMPARE(f.text("Label20"), QStringLiteral("T= 0 s."));
    for (const char *label : {"Label6", "Label7", "Label24", "Label25"})
        QVERIFY(f.text(label).isEmpty());
    QVERIFY(f.everythingUsable());
}

void FiveSchedulesViewTest::labelClickShowsNameAndMaximum()
{
    FiveFixture f({column("Temp", {35.2, 3, 1}), column("P", {1, 2})});
    // List 0 has no curve and list 1 shows Temp, so the labels clicked below belong to the second
    // chart.
    f.pick({0, 1});
    f.choose("RadioButton8");
    f.construct();
    f.run();
    for (const char *label : {"Label24", "Label25"}) {
        QLabel *target = f.find<QLabel>(label);
        QTest::mouseClick(target, Qt::LeftButton);
    }
    const QString expected = QStringLiteral("Temp\n\rTemp max = 35,2");
    // Clicking the name or the maximum gives the same message, so two clicks leave two equal
    // entries. The line break is "\n\r" in that order, and the decimal sign is a comma.
    QCOMPARE(f.dialogs.messages, (QStringList{expected, expected}));
}

void FiveSchedulesViewTest::layoutAt204And139()
{
    FiveFixture f;
    FiveSchedulesView &view = f.view();
    view.layoutForTab(QSize(926, 591));
    // The steps between the tops are uneven, 118 and then 119 each, so the values are listed
    // instead of computed from the height.
    const int tops[5] = {0, 118, 237, 356, 475};
    for (size_t k = 0; k < 5; ++k)
        QCOMPARE(view.chart(k)->geometry(), QRect(204, tops[k], 926 - 204, 118));
    QCOMPARE(f.find<QLabel>("Label28")->y(), 356);
    QCOMPARE(f.find<QLabel>("Label29")->y(), 356 + 25);

    // setPropertiesShown takes no size, so the view itself must have the width of 926 from which
    // the expected chart widths are worked out.
    view.resize(926, 591);
    view.setPropertiesShown(false);
    QCOMPARE(f.window->state().FiveChartsLeft, 139);
    for (size_t k = 0; k < 5; ++k)
        QCOMPARE(view.chart(k)->geometry(), QRect(139, tops[k], 926 - 139, 118));
    // The charts lie over the label column.
    const QPoint label = f.find<QLabel>("Label6")->geometry().center();
    // childAt returns the topmost visible child at a point, so this checks the stacking order as
    // well as the position.
    QCOMPARE(view.childAt(label), static_cast<QWidget *>(view.chart(0)));
    view.setPropertiesShown(true);
    QCOMPARE(f.window->state().FiveChartsLeft, 204);
    QCOMPARE(view.chart(0)->x(), 204);
    QCOMPARE(view.childAt(label), static_cast<QWidget *>(f.find<QLabel>("Label6")));
}

void FiveSchedulesViewTest::lookFunctions()
{
    FiveFixture f;
    f.view().setFatLines(true);
    for (size_t k = 0; k < 5; ++k)
        QCOMPARE(f.view().series(k)->pen().width(), 2);
    QCOMPARE(f.view().series(3)->pen().color(), QColor(0, 0, 0));
    f.view().setFatLines(false);
    QCOMPARE(f.view().series(0)->pen().width(), 1);
    f.view().setTimeShown(false);
    // The window has not been shown, so isVisible() would be false either way. isHidden() reports
    // only what was set on the label itself.
    QVERIFY(f.find<QLabel>("Label20")->isHidden());
    f.view().setTimeShown(true);
    QVERIFY(!f.find<QLabel>("Label20")->isHidden());
}

QTEST_MAIN(FiveSchedulesViewTest)
#include "tst_fiveschedulesview.moc"
