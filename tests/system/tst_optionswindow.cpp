/*
 * Checks the Options window against the two things it is tied to: the main window, whose look its
 * controls change, and the settings store, which is read when the window is shown and written when
 * it closes. Most tests put a text in the store or click a control, then ask probe() what the main
 * window shows of that setting. Tests of what survives a restart close one fixture, copy its store
 * into a second and show that one. Stores that are absent, unwritable or hold a bad value are
 * covered as well, including what is reported and what stays as it was.
 */
#include "optionsfixture.h"
#include "scheduleview.h"
#include "settingsstore.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <qcustomplot.h>

namespace {

// What the main window shows of one setting.
QVariant probe(OptionsFixture &f, const QString &what)
{
    // Charts are looked up by name at each call, so one probe can serve every tab.
    auto chart = [&](const char *name) { return f.main<QCustomPlot>(name); };
    // Gives one pen width per curve in the plot's own order; a chart with six thin curves yields
    // six ones.
    auto widths = [](QCustomPlot *plot) {
        QList<QVariant> list;
        for (int i = 0; i < plot->plottableCount(); ++i)
            list << plot->plottable(i)->pen().width();
        return list;
    };
    // Uses isHidden() because isVisible() is also false while a parent is not shown, and several
    // tests call FormShow() without showing the window.
    if (what == u"toolBar")
        return !f.main<QToolBar>("ToolBar1")->isHidden();
    if (what == u"scheduleLegend")
        return chart("Chart1")->legend->visible();
    // The 3D look is recognised by its side effect: the first graph's plain line is no longer
    // visible.
    if (what == u"schedule3D")
        return !chart("Chart1")->graph(0)->visible();
    if (what == u"scheduleWidths")
        return widths(chart("Chart1"));
    if (what == u"phaseLegend")
        return chart("Chart2")->legend->visible();
    // value(0) returns an invalid QVariant for a chart without curves, so the comparison fails
    // instead of reading past the end.
    if (what == u"phaseWidth")
        return widths(chart("Chart2")).value(0);
    if (what == u"phaseFatBox")
        return f.main("CheckBox4")->isChecked();
    // The chart and its group box must appear together; one without the other counts as not shown.
    if (what == u"phaseTimeChart")
        return !chart("Chart9")->isHidden() && !f.main<QWidget>("GroupBox10")->isHidden();
    if (what == u"pseudoLegend")
        return chart("Chart3")->legend->visible();
    if (what == u"pseudoWidth")
        return widths(chart("Chart3")).value(0);
    if (what == u"pseudoFatBox")
        return f.main("CheckBox8")->isChecked();
    if (what == u"pseudoTimeChart")
        return !chart("Chart10")->isHidden() && !f.main<QWidget>("GroupBox11")->isHidden();
    // Compares the stored offset with the real position of the first and last of the five charts,
    // so a state that changed without a new layout is noticed.
    if (what == u"fiveChartsLeft")
        return QList<QVariant>{f.state().FiveChartsLeft, chart("Chart4")->x(), chart("Chart8")->x()};
    if (what == u"fiveTime")
        return !f.main<QLabel>("Label20")->isHidden();
    if (what == u"fiveWidths") {
        QList<QVariant> list;
        // The explicit QVariant keeps each chart's list nested. Appending a bare list would join
        // its entries to the outer one, and the result would no longer match fiveWidths().
        for (const char *name : {"Chart4", "Chart5", "Chart6", "Chart7", "Chart8"})
            list << QVariant(widths(chart(name)));
        return list;
    }
    // A mistyped name gives an invalid value, which equals none of the expected ones, so the row
    // fails instead of passing unnoticed.
    return QVariant();
}

// Builds the expected answer for "scheduleWidths": repeated(2, 6) stands for six curves, all two
// pixels wide.
QList<QVariant> repeated(const QVariant &value, int count)
{
    QList<QVariant> list;
    for (int i = 0; i < count; ++i)
        list << value;
    return list;
}

// The five charts' series in a list of one entry per chart.
QVariant fiveWidths(int width)
{
    QList<QVariant> list;
    // Has to keep the shape probe() returns, a list of five lists with one width in each; a flat
    // list of five numbers would not compare equal.
    for (int k = 0; k < 5; ++k)
        list << QVariant(QList<QVariant>{width});
    return list;
}

} // namespace

class OptionsWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void controlsStartAsListed_data();
    void controlsStartAsListed();
    void firstStartCreatesTheStore();
    void storeThatCannotBeCreated();
    void storedValuesAtStart_data();
    void storedValuesAtStart();
    void badValueIsReportedOnce_data();
    void badValueIsReportedOnce();
    void closeWritesEveryValue();
    void closeOfTheWindowSaves();
    void unwritableStoreAtClose();
    void controlEffects_data();
    void controlEffects();
    void hidingTheToolBarRelaysTheTabs();
    void schedulesPropertiesWidenTheFiveCharts();
    void pairStoredBothFalseIsFatAfterTheNextClose();
    void fatPortraitBoxesMirrorTheLineType_data();
    void fatPortraitBoxesMirrorTheLineType();
    void optionsActionShowsTheWindowModally();
};

// Each row gives a control's parent and caption along with its state. In every Thin and Fat pair,
// Thin is the one that starts checked.
void OptionsWindowTest::controlsStartAsListed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("group"); // the group box holding it
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("checked");
    QTest::newRow("English") << "RadioButton3" << "GroupBox3" << "English" << true;
    QTest::newRow("Russian") << "RadioButton4" << "GroupBox3" << "Russian" << false;
    QTest::newRow("Hide Toolbar") << "CheckBox3" << "GroupBox7" << "Hide Toolbar" << false;
    QTest::newRow("Schedule Legend") << "CheckBox2" << "GroupBox1" << "Legend" << true;
    QTest::newRow("3D") << "CheckBox1" << "GroupBox1" << "3D" << false;
    QTest::newRow("Schedule Thin") << "RadioButton1" << "GroupBox2" << "Thin" << true;
    QTest::newRow("Schedule Fat") << "RadioButton2" << "GroupBox2" << "Fat" << false;
    QTest::newRow("phase Legend") << "CheckBox4" << "GroupBox9" << "Legend" << false;
    QTest::newRow("phase Thin") << "RadioButton5" << "GroupBox6" << "Thin" << true;
    QTest::newRow("phase Fat") << "RadioButton6" << "GroupBox6" << "Fat" << false;
    QTest::newRow("phase two schedules") << "CheckBox8" << "GroupBox5" << "Show 2 schedules" << false;
    QTest::newRow("pseudo Legend") << "CheckBox5" << "GroupBox12" << "Legend" << false;
    QTest::newRow("pseudo Thin") << "RadioButton7" << "GroupBox11" << "Thin" << true;
    QTest::newRow("pseudo Fat") << "RadioButton8" << "GroupBox11" << "Fat" << false;
    QTest::newRow("pseudo two schedules") << "CheckBox9" << "GroupBox10" << "Show 2 schedules" << false;
    QTest::newRow("five Thin") << "RadioButton9" << "GroupBox14" << "Thin" << true;
    QTest::newRow("five Fat") << "RadioButton10" << "GroupBox14" << "Fat" << false;
    QTest::newRow("Schedules properties") << "CheckBox6" << "GroupBox13" << "Schedules properties" << true;
    QTest::newRow("Show time") << "CheckBox7" << "GroupBox13" << "Show time" << true;
    // The OK button sits directly in the window, so its parent is the form, and a push button that
    // is not checkable reports unchecked.
    QTest::newRow("OK") << "Button1" << "Form4" << "OK" << false;
}

void OptionsWindowTest::controlsStartAsListed()
{
    QFETCH(QString, name);
    QFETCH(QString, group);
    QFETCH(QString, caption);
    QFETCH(bool, checked);
    OptionsFixture f;
    QCOMPARE(f.options().windowTitle(), QStringLiteral("Options"));
    QCOMPARE(f.options().size(), QSize(399, 297));
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid for the lookup.
    auto *control = f.option(name.toLatin1().constData());
    QVERIFY(control);
    // The parent matters beyond the layout: Qt makes radio buttons exclusive among those with the
    // same parent, so a button in the wrong box would break its pair.
    QCOMPARE(control->parent()->objectName(), group);
    QCOMPARE(control->text(), caption);
    QCOMPARE(control->isChecked(), checked);
}

void OptionsWindowTest::firstStartCreatesTheStore()
{
    OptionsFixture f;
    // Confirms that the store is absent beforehand, so that what is read later was made by
    // FormShow().
    QVERIFY(!SettingsStore().exists());
    f.window().FormShow();
    QVERIFY(f.dialogs().errors.isEmpty());
    QCOMPARE(f.settings.stored(QStringLiteral("Languages")).toString(), QStringLiteral("Eng"));
    QCOMPARE(f.state().Language, QStringLiteral("Eng"));
    // The values are the controls' starting states.
    QSettings written(f.settings.storePath(), QSettings::IniFormat);
    // Splits each line at its first '=': "GraphLegend=1" gives the name GraphLegend and the value
    // 1. The file is read through a separate QSettings, so the comparison is with what was really
    // written.
    for (const QString &line : QString::fromLatin1(completeStore()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString name = line.section(QLatin1Char('='), 0, 0);
        QCOMPARE(written.value(name).toString(), line.section(QLatin1Char('='), 1));
    }
    // The language can be chosen because there is a store to keep the choice; the next test shows
    // the opposite case.
    QVERIFY(f.option("RadioButton3")->isEnabled());
    QVERIFY(f.option("RadioButton4")->isEnabled());
}

void OptionsWindowTest::storeThatCannotBeCreated()
{
    OptionsFixture f;
    // Some file systems or users can write regardless of permissions, and then the failure cannot
    // be brought about, so the test is skipped.
    if (!f.settings.setWritable(false))
        QSKIP("This file system cannot make a folder unwritable");
    const QByteArray printed = standardErrorOf([&] { f.window().FormShow(); });
    // The failure goes to standard error with the path of the store, and no error dialog is shown.
    QVERIFY2(printed.contains(f.settings.storePath().toUtf8()), printed.constData());
    QVERIFY(f.dialogs().errors.isEmpty());
    // Without a store the language choice is switched off and Language stays empty.
    QVERIFY(!f.option("RadioButton3")->isEnabled());
    QVERIFY(!f.option("RadioButton4")->isEnabled());
    QVERIFY(f.state().Language.isEmpty());
    // Nothing to write at close, and nothing said about it.
    f.settings.setWritable(true);
    // The folder can be written again by now, so the silence and the absent file come from the
    // window knowing that it started without a store.
    QVERIFY(standardErrorOf([&] { f.window().FormClose(); }).isEmpty());
    QVERIFY(!SettingsStore().exists());
}

// A row changes only the lines it names; the rest of the store keeps the starting values. That is
// why a row with just Fat=1 also has Thin=1, and Fat wins there as in the row that spells out
// both.
void OptionsWindowTest::storedValuesAtStart_data()
{
    QTest::addColumn<QByteArray>("values"); // lines that replace those of the complete store
    QTest::addColumn<QString>("what");
    QTest::addColumn<QVariant>("shown");
    QTest::newRow("legend written PPLegend, read PPlegend")
        << QByteArray("PPLegend=1") << "phaseLegend" << QVariant(true);
    QTest::newRow("pseudo-phase legend") << QByteArray("PPPLegend=1") << "pseudoLegend" << QVariant(true);
    QTest::newRow("Schedule legend hidden") << QByteArray("GraphLegend=0") << "scheduleLegend" << QVariant(false);
    QTest::newRow("Schedule in 3D") << QByteArray("Graph3D=1") << "schedule3D" << QVariant(true);
    QTest::newRow("tool bar hidden") << QByteArray("HT=1") << "toolBar" << QVariant(false);
    // The Schedule chart holds six curves, and the setting applies to every one of them, whether
    // or not it has been drawn.
    QTest::newRow("Schedule lines fat") << QByteArray("GraphLineTypeThin=0\nGraphLineTypeFat=1") << "scheduleWidths"
                                        << QVariant(repeated(2, 6));
    // With neither button of the pair set, nothing asks for fat lines, so the width stays 1.
    QTest::newRow("both of a pair false: lines stay thin")
        << QByteArray("GraphLineTypeThin=0\nGraphLineTypeFat=0") << "scheduleWidths" << QVariant(repeated(1, 6));
    QTest::newRow("both of a pair true: Fat wins")
        << QByteArray("GraphLineTypeThin=1\nGraphLineTypeFat=1") << "scheduleWidths" << QVariant(repeated(2, 6));
    QTest::newRow("phase line fat") << QByteArray("PPLineTypeThin=0\nPPLineTypeFat=1") << "phaseWidth" << QVariant(2);
    QTest::newRow("phase Fat checks the main window's box")
        << QByteArray("PPLineTypeThin=0\nPPLineTypeFat=1") << "phaseFatBox" << QVariant(true);
    QTest::newRow("pseudo-phase Fat checks the main window's box")
        << QByteArray("PPPLineTypeThin=0\nPPPLineTypeFat=1") << "pseudoFatBox" << QVariant(true);
    QTest::newRow("pseudo-phase line fat") << QByteArray("PPPLineTypeFat=1") << "pseudoWidth" << QVariant(2);
    QTest::newRow("five schedules fat") << QByteArray("5GraphsLineTypeFat=1") << "fiveWidths" << fiveWidths(2);
    // Without the labels the charts start at 139 instead of 204, and the state and both sampled
    // charts must agree on it.
    QTest::newRow("no room for the labels")
        << QByteArray("5GRGraphsProperties=0") << "fiveChartsLeft" << QVariant(QList<QVariant>{139, 139, 139});
    QTest::newRow("no time read-out") << QByteArray("5GRTimeShow=0") << "fiveTime" << QVariant(false);
    QTest::newRow("phase two schedules") << QByteArray("PP2GS=1") << "phaseTimeChart" << QVariant(true);
    QTest::newRow("pseudo-phase two schedules") << QByteArray("PPP2GS=1") << "pseudoTimeChart" << QVariant(true);
}

void OptionsWindowTest::storedValuesAtStart()
{
    QFETCH(QByteArray, values);
    QFETCH(QString, what);
    QFETCH(QVariant, shown);
    OptionsFixture f;
    QByteArray text = completeStore();
    // A row may replace two lines at once, as the Thin and Fat pairs do.
    for (const QByteArray &line : values.split('\n')) {
        const QByteArray name = line.left(line.indexOf('=') + 1);
        // Searching for the newline together with the name ties the match to the start of a line.
        // Otherwise "PPLegend=" would also be found inside "PPPLegend=". The + 1 then steps over
        // that newline.
        const qsizetype at = text.indexOf("\n" + name) + 1;
        // Replaces up to the next newline and leaves the newline itself, so the lines after it
        // stay separate.
        text.replace(at, text.indexOf('\n', at) - at, line);
    }
    f.settings.writeStore(text);
    f.window().FormShow();
    QCOMPARE(f.dialogs().errors, QStringList());
    QCOMPARE(probe(f, what), shown);
}

void OptionsWindowTest::badValueIsReportedOnce_data()
{
    QTest::addColumn<QByteArray>("replaced");
    QTest::addColumn<QByteArray>("by");
    QTest::addColumn<QString>("error");
    // The line is removed with its newline. The message spells the name as it is asked for,
    // PPPlegend, which differs in case from the PPPLegend in the store.
    QTest::newRow("missing") << QByteArray("PPPLegend=0\n") << QByteArray()
                             << "Failed to get data for 'PPPlegend'";
    QTest::newRow("of another type") << QByteArray("PPPLegend=0\n") << QByteArray("PPPLegend=no\n")
                                     << "Invalid data type for 'PPPlegend'";
}

// Shows that reading stops at the first bad value: settings read earlier are applied, later ones
// keep the controls' starting states, and a single error appears however many values follow.
void OptionsWindowTest::badValueIsReportedOnce()
{
    QFETCH(QByteArray, replaced);
    QFETCH(QByteArray, by);
    QFETCH(QString, error);
    OptionsFixture f;
    // Read before the bad value: the Schedule legend hidden; after it: the
    // five schedules without labels and the phase page's two schedules.
    QByteArray text = completeStore("Rus").replace(replaced, by);
    text.replace("GraphLegend=1", "GraphLegend=0").replace("5GRGraphsProperties=1", "5GRGraphsProperties=0");
    text.replace("PP2GS=0", "PP2GS=1");
    f.settings.writeStore(text);
    f.window().FormShow();
    QCOMPARE(f.dialogs().errors, QStringList{error});
    QCOMPARE(probe(f, QStringLiteral("scheduleLegend")), QVariant(false));
    // The store says 0 for this box and 1 for the next, the reverse of what is seen, so both show
    // that the later values were not taken over.
    QVERIFY(f.option("CheckBox6")->isChecked());
    QVERIFY(!f.option("CheckBox8")->isChecked());
    // The language is not applied on this start, and "Russian" can be chosen.
    QCOMPARE(f.main<QPushButton>("consGraph")->text(), QStringLiteral("Construct"));
    // The store holds "Rus", yet this session runs in English with the English button checked.
    QCOMPARE(f.state().Language, QStringLiteral("Eng"));
    QVERIFY(f.option("RadioButton3")->isChecked());

    // Closing writes the controls as they are now, which replaces the bad value, so the next start
    // reads the store without an error.
    f.window().FormClose();
    OptionsFixture next;
    // QFile::copy() does not overwrite, so the copy must be made before the second window's
    // FormShow() creates a store of its own.
    QFile::copy(f.settings.storePath(), next.settings.storePath());
    next.window().FormShow();
    QCOMPARE(next.dialogs().errors, QStringList());
    QVERIFY(!next.option("CheckBox2")->isChecked());
    // The box was left checked when reading stopped, and that state was written over the stored 0.
    QVERIFY(next.option("CheckBox6")->isChecked());
    // The language is the exception to writing what the controls show: the English button was
    // checked, but the stored "Rus" is kept.
    QCOMPARE(next.settings.stored(QStringLiteral("Languages")).toString(), QStringLiteral("Rus"));
}

void OptionsWindowTest::closeWritesEveryValue()
{
    OptionsFixture f;
    // "Kept" matches neither language button, so finding it again after the close shows that the
    // stored text is preserved rather than worked out from the buttons.
    f.settings.writeStore(completeStore("Kept"));
    f.window().FormShow();
    // Nine boxes are flipped and the Fat button of each of the four pairs is chosen, so every
    // value except the language ends up different from its start.
    for (const char *name : {"CheckBox3", "CheckBox2", "CheckBox1", "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7",
                             "CheckBox8", "CheckBox9", "RadioButton2", "RadioButton6", "RadioButton8", "RadioButton10"})
        f.option(name)->click();
    f.window().FormClose();
    QSettings written(f.settings.storePath(), QSettings::IniFormat);
    // These all started as 0. The names in the next list started as 1, and their Thin entries drop
    // to 0 because choosing Fat unchecks Thin.
    for (const char *name : {"HT", "Graph3D", "PPLegend", "PPPLegend", "PP2GS", "PPP2GS", "GraphLineTypeFat",
                             "PPLineTypeFat", "PPPLineTypeFat", "5GraphsLineTypeFat"})
        QCOMPARE(written.value(QLatin1String(name)).toString(), QStringLiteral("1"));
    for (const char *name : {"GraphLegend", "5GRGraphsProperties", "5GRTimeShow", "GraphLineTypeThin",
                             "PPLineTypeThin", "PPPLineTypeThin", "5GraphsLineTypeThin"})
        QCOMPARE(written.value(QLatin1String(name)).toString(), QStringLiteral("0"));
    QCOMPARE(written.value(QStringLiteral("Languages")).toString(), QStringLiteral("Kept"));
    // The Options' 18 values, and the session's: eight recent files and the window's place.
    QCOMPARE(written.childKeys().size(), 18 + 8 + 1);
}

// Goes through show() and close() instead of calling the form handlers, so it checks that real
// window events lead to loading and saving.
void OptionsWindowTest::closeOfTheWindowSaves()
{
    OptionsFixture f;
    f.window().show();
    QVERIFY(SettingsStore().exists());
    f.option("CheckBox1")->click();
    QVERIFY(f.window().close());
    QCOMPARE(f.settings.stored(QStringLiteral("Graph3D")).toString(), QStringLiteral("1"));
}

void OptionsWindowTest::unwritableStoreAtClose()
{
    OptionsFixture f;
    f.settings.writeStore(completeStore());
    f.window().show();
    const QByteArray before = f.settings.storeText();
    // Makes a change that would have to be saved, so the unchanged text at the end cannot be put
    // down to there being nothing new to write.
    f.option("CheckBox3")->click();
    if (!f.settings.setWritable(false))
        QSKIP("This file system cannot make a folder unwritable");
    bool closed = false;
    const QByteArray printed = standardErrorOf([&] { closed = f.window().close(); });
    // A store that cannot be written must not keep the window from closing; the user gets no
    // dialog, only the line on standard error.
    QVERIFY(closed);
    QVERIFY2(printed.contains(f.settings.storePath().toUtf8()), printed.constData());
    QVERIFY(f.dialogs().errors.isEmpty());
    f.settings.setWritable(true);
    // The old store has to survive whole, neither emptied nor partly rewritten by the failed
    // attempt.
    QCOMPARE(f.settings.storeText(), before);
}

void OptionsWindowTest::controlEffects_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");
    QTest::newRow("3D") << "CheckBox1" << "schedule3D" << QVariant(false) << QVariant(true);
    QTest::newRow("Schedule legend") << "CheckBox2" << "scheduleLegend" << QVariant(true) << QVariant(false);
    QTest::newRow("Hide Toolbar") << "CheckBox3" << "toolBar" << QVariant(true) << QVariant(false);
    QTest::newRow("phase legend") << "CheckBox4" << "phaseLegend" << QVariant(false) << QVariant(true);
    QTest::newRow("pseudo-phase legend") << "CheckBox5" << "pseudoLegend" << QVariant(false) << QVariant(true);
    // Taking the labels away moves the charts left by 204 - 139 = 65 pixels.
    QTest::newRow("Schedules properties off: charts at 139")
        << "CheckBox6" << "fiveChartsLeft" << QVariant(QList<QVariant>{204, 204, 204})
        << QVariant(QList<QVariant>{139, 139, 139});
    QTest::newRow("Show time") << "CheckBox7" << "fiveTime" << QVariant(true) << QVariant(false);
    QTest::newRow("phase two schedules") << "CheckBox8" << "phaseTimeChart" << QVariant(false) << QVariant(true);
    QTest::newRow("pseudo-phase two schedules")
        << "CheckBox9" << "pseudoTimeChart" << QVariant(false) << QVariant(true);
    QTest::newRow("Schedule Fat") << "RadioButton2" << "scheduleWidths" << QVariant(repeated(1, 6))
                                  << QVariant(repeated(2, 6));
    QTest::newRow("phase Fat") << "RadioButton6" << "phaseWidth" << QVariant(1) << QVariant(2);
    QTest::newRow("pseudo-phase Fat") << "RadioButton8" << "pseudoWidth" << QVariant(1) << QVariant(2);
    QTest::newRow("five schedules Fat") << "RadioButton10" << "fiveWidths" << fiveWidths(1) << fiveWidths(2);
}

void OptionsWindowTest::controlEffects()
{
    QFETCH(QString, control);
    QFETCH(QString, what);
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    OptionsFixture f;
    f.window().show();
    // Checking the value beforehand makes sure that the one seen later is the effect of the click.
    QCOMPARE(probe(f, what), before);
    f.option(control.toLatin1().constData())->click();
    QCOMPARE(probe(f, what), after);
    f.option(control.toLatin1().constData())->click(); // a checked radio button stays; a box goes back
    // After two clicks "CheckBox1" is back at the before value, while "RadioButton2" keeps the
    // after value.
    QCOMPARE(probe(f, what), control.startsWith(u"Radio") ? after : before);
}

void OptionsWindowTest::hidingTheToolBarRelaysTheTabs()
{
    OptionsFixture f;
    f.window().show();
    auto *pages = f.main<QTabWidget>("PageControl1");
    const int before = pages->currentWidget()->height();
    f.option("CheckBox3")->click();
    // The new layout may come only after events have been processed, so this polls; the exact
    // sizes are compared once the page has grown.
    QTRY_VERIFY(pages->currentWidget()->height() > before);
    QCOMPARE(f.main<QWidget>("Chart1")->height(), f.main<QWidget>("TabSheet2")->height());
    const QWidget *five = f.main<QWidget>("TabSheet5");
    // The five charts share the page height by integer division, so a page 591 high gives 118 to
    // each.
    QCOMPARE(f.main<QWidget>("Chart4")->height(), five->height() / 5);
    // The 204 pixels left of the charts stay reserved while the labels are shown.
    QCOMPARE(f.main<QWidget>("Chart8")->width(), five->width() - 204);
}

void OptionsWindowTest::schedulesPropertiesWidenTheFiveCharts()
{
    OptionsFixture f;
    f.window().show();
    const int width = f.main<QWidget>("Chart6")->width();
    f.option("CheckBox6")->click();
    for (const char *name : {"Chart4", "Chart5", "Chart6", "Chart7", "Chart8"}) {
        QCOMPARE(f.main<QWidget>(name)->x(), 139);
        // The right edge stays where it was: moving the left edge from 204 to 139 adds exactly 65
        // to the width.
        QCOMPARE(f.main<QWidget>(name)->width(), width + 65);
    }
    f.option("CheckBox6")->click();
    QCOMPARE(f.main<QWidget>("Chart6")->x(), 204);
    QCOMPARE(f.main<QWidget>("Chart6")->width(), width);
}

// Follows a pair stored as neither Thin nor Fat over two starts. The first start draws thin with
// no button checked; its close stores the pair as Fat, so the second start draws fat.
void OptionsWindowTest::pairStoredBothFalseIsFatAfterTheNextClose()
{
    OptionsFixture f;
    f.settings.writeStore(completeStore().replace("PPLineTypeThin=1", "PPLineTypeThin=0"));
    f.window().FormShow();
    QVERIFY(!f.option("RadioButton5")->isChecked());
    QVERIFY(!f.option("RadioButton6")->isChecked());
    QCOMPARE(probe(f, QStringLiteral("phaseWidth")), QVariant(1));
    f.window().FormClose();

    OptionsFixture next;
    // The second fixture starts from the store the first one wrote at its close, as a restart of
    // the program would.
    QFile::copy(f.settings.storePath(), next.settings.storePath());
    next.window().FormShow();
    QVERIFY(next.option("RadioButton6")->isChecked());
    QCOMPARE(probe(next, QStringLiteral("phaseWidth")), QVariant(2));
    // The main window's own box has to follow the stored line type as well, not just the curve.
    QVERIFY(next.main("CheckBox4")->isChecked());
}

void OptionsWindowTest::fatPortraitBoxesMirrorTheLineType_data()
{
    QTest::addColumn<QString>("box"); // the main window's "Fat portait" box
    QTest::addColumn<QString>("thin");
    QTest::addColumn<QString>("fat");
    QTest::addColumn<QString>("width");
    QTest::newRow("phase portrait") << "CheckBox4" << "RadioButton5" << "RadioButton6" << "phaseWidth";
    QTest::newRow("pseudo-phase portrait") << "CheckBox8" << "RadioButton7" << "RadioButton8" << "pseudoWidth";
}

// Tests the link in both directions: first the main window's box drives the Options buttons, then
// the buttons drive the box. The pen width is checked at each step, because a box that follows
// without the curve changing would be only half the effect.
void OptionsWindowTest::fatPortraitBoxesMirrorTheLineType()
{
    QFETCH(QString, box);
    QFETCH(QString, thin);
    QFETCH(QString, fat);
    QFETCH(QString, width);
    OptionsFixture f;
    f.window().show();
    QAbstractButton *mainBox = f.main(box.toLatin1().constData());
    QAbstractButton *thinButton = f.option(thin.toLatin1().constData());
    QAbstractButton *fatButton = f.option(fat.toLatin1().constData());

    mainBox->click();
    QVERIFY(fatButton->isChecked());
    QCOMPARE(probe(f, width), QVariant(2));
    mainBox->click();
    QVERIFY(thinButton->isChecked());
    QCOMPARE(probe(f, width), QVariant(1));

    // The first half ended on Thin, so this click is a real change and has something to pass on.
    fatButton->click();
    QVERIFY(mainBox->isChecked());
    QCOMPARE(probe(f, width), QVariant(2));
    thinButton->click();
    QVERIFY(!mainBox->isChecked());
    QCOMPARE(probe(f, width), QVariant(1));
}

void OptionsWindowTest::optionsActionShowsTheWindowModally()
{
    OptionsFixture f;
    f.window().show();
    bool wasModal = false;
    // Queued before the action runs, because the modal window holds up this function until it is
    // closed. The timer fires inside the window's own event loop.
    QTimer::singleShot(0, &f.options(), [&] {
        // The result is stored and checked after the action has returned, when the window is no
        // longer open.
        wasModal = f.options().isVisible() && f.options().isModal();
        // Closing the window here is what lets executeAction() return; without the click the test
        // would wait forever.
        f.option("Button1")->click();
    });
    executeAction(f.window().actions().OptionsAction);
    QVERIFY(wasModal);
    QVERIFY(!f.options().isVisible());
}

QTEST_MAIN(OptionsWindowTest)
#include "tst_optionswindow.moc"
