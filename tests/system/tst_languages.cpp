/*
 * Checks that switching the program between English and Russian changes the text of each listed
 * control, dialog title and window title, and that a failed switch changes none of them. kShown
 * ties a control to a line number of the language file, textOf reads what the control shows now,
 * and mismatches compares the two. snapshot records the same texts so that two moments can be
 * compared. Each test starts the program on its own OptionsFixture with FormCreate; a stored
 * language has to be written before that call. After startup, clicks on the Options window's radio
 * buttons do the switching.
 */
#include "aboutbox.h"
#include "optionsfixture.h"
#include "scheduleview.h"
#include "testfiles.h"
#include "textfile.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

namespace {

enum class Window { Main, Options, About };
// Which of a control's texts shows the line.
enum class ShownText { Caption, Hint, DialogTitle };

// Every control of the language files' two tables and the line whose text it
// shows: the lines themselves, then the controls that take a text over.
struct Shown
{
    Window window;
    // The object name to search for or, with DialogTitle, the name that picks one of the titles
    // kept in the program's state.
    const char *name;
    // Caption and Hint differ for actions only; for a menu, group box, button, label or tab page
    // textOf returns the same text for both.
    ShownText text;
    int line;
};

constexpr Window M = Window::Main;
constexpr Window O = Window::Options;
constexpr Window A = Window::About;
constexpr ShownText C = ShownText::Caption;
constexpr ShownText H = ShownText::Hint;
constexpr ShownText D = ShownText::DialogTitle;

const Shown kShown[] = {
    {M, "GroupBox3", C, 1},        {M, "SaveProjectasAction", H, 2}, {M, "SaveProjectAction", H, 3},
    {M, "CheckBox2", C, 4},        {M, "consGraph", C, 5},           {M, "GroupBox5", C, 6},
    {M, "Button4", C, 7},          {M, "Button3", C, 8},             {M, "File1", C, 9},
    {M, "Servise1", C, 10},        {M, "Help2", C, 11},              {M, "OpenAction", C, 12},
    {M, "Save1", C, 13},           {M, "RadioButton1", C, 14},       {M, "TabSheet5", C, 15},
    {M, "RadioButton2", C, 16},    {M, "RadioButton3", C, 17},       {M, "Label3", C, 18},
    {M, "PrintAction", C, 19},     {M, "ExitAction", C, 20},         {M, "OptionsAction", C, 21},
    {M, "AboutAction", C, 22},     {M, "TabSheet1", C, 23},          {M, "TabSheet2", C, 24},
    {M, "TabSheet3", C, 25},       {M, "ClearAction", C, 26},        {M, "CheckBox5", C, 27},
    {M, "OpenDialog1", D, 28},     {M, "SaveDialog1", D, 29},        {M, "OpenDialog2", D, 30},
    {M, "TabSheet4", C, 31},       {M, "Edit7", C, 32},              {M, "UndoAction", C, 33},
    {M, "RedoAction", C, 34},      {A, "Label5", C, 35},             {A, "Lab10", C, 36},
    {A, "Label2", C, 37},          {A, "Label1", C, 38},             {A, "Label3", C, 39},
    {A, "Label4", C, 40},          {O, "GroupBox8", C, 41},          {O, "GroupBox7", C, 42},
    {O, "CheckBox3", C, 43},       {O, "GroupBox6", C, 44},          {O, "RadioButton5", C, 45},
    {O, "RadioButton6", C, 46},    {O, "GroupBox1", C, 47},          {O, "CheckBox2", C, 48},
    {O, "GroupBox3", C, 49},       {O, "RadioButton3", C, 50},       {O, "RadioButton4", C, 51},
    {M, "ools1", C, 52},           {O, "CheckBox6", C, 53},          {O, "CheckBox7", C, 54},
    {O, "CheckBox8", C, 55},       {M, "GroupBox10", C, 56},         {M, "CheckBox4", C, 57},
    {M, "CheckBox6", C, 58},       {M, "CheckBox7", C, 59},          {O, "GroupBox4", C, 24},
    {O, "GroupBox5", C, 25},       {O, "GroupBox13", C, 15},
    // Taken over.
    {M, "CheckBox1", C, 4},        {M, "CheckBox3", C, 4},           {M, "Label18", C, 4},
    {M, "Button5", C, 5},          {M, "Button6", C, 5},             {M, "Button9", C, 5},
    {M, "GroupBox6", C, 6},        {M, "GroupBox7", C, 6},           {M, "GroupBox8", C, 6},
    {M, "Button7", C, 7},          {M, "Button11", C, 7},            {M, "AbortAction", C, 7},
    {M, "Button1", C, 7},          {M, "Button8", C, 8},             {M, "Button10", C, 8},
    {M, "SSAction", C, 8},         {M, "BStartStop", C, 8},          {M, "RadioButton4", C, 14},
    {M, "RadioButton6", C, 14},    {M, "RadioButton9", C, 14},       {M, "RadioButton5", C, 16},
    {M, "RadioButton7", C, 16},    {M, "RadioButton10", C, 16},      {M, "RadioButton8", C, 17},
    {M, "Label8", C, 18},          {M, "Label17", C, 18},            {M, "GroupBox11", C, 56},
    {M, "CheckBox8", C, 57},       {M, "CheckBox9", C, 58},          {M, "CheckBox10", C, 59},
    {M, "SaveProjectasAction", C, 2}, {M, "SaveDialog2", D, 2},      {M, "SaveProjectAction", C, 3},
    {M, "OpenProjectAction", C, 30}, {M, "OpenProjectAction", H, 30}, {M, "BClear", C, 26},
    {M, "HelpAction", H, 11},      {M, "OpenAction", H, 12},         {M, "SaveToBitmapAction", H, 13},
    {M, "PrintAction", H, 19},     {M, "OptionsAction", H, 21},      {M, "AboutAction", H, 22},
    {M, "ExitAction", H, 20},      {O, "CheckBox9", C, 55},          {O, "GroupBox2", C, 44},
    {O, "GroupBox11", C, 44},      {O, "GroupBox14", C, 44},         {O, "RadioButton1", C, 45},
    {O, "RadioButton7", C, 45},    {O, "RadioButton9", C, 45},       {O, "RadioButton2", C, 46},
    {O, "RadioButton8", C, 46},    {O, "RadioButton10", C, 46},      {O, "GroupBox9", C, 47},
    {O, "GroupBox12", C, 47},      {O, "CheckBox4", C, 48},          {O, "CheckBox5", C, 48},
    {O, "GroupBox10", C, 31},
    // The charts' later commands.
    {M, "BFinish", C, 62},         {M, "FinishButton5", C, 62},      {M, "FinishButton6", C, 62},
    {M, "FinishButton9", C, 62},   {M, "ExportCurvesAction", C, 63}, {M, "ExportCurvesAction", H, 64},
    {M, "CopyChartAction", C, 65}, {M, "RecentFilesMenu", C, 66},    {M, "ScaleMenu", C, 67},
};

// Texts no language file changes.
struct Kept
{
    Window window;
    const char *name;
    const char *text;
};

const Kept kKept[] = {
    {M, "HelpAction", "TARVELO system help"}, {M, "Converter1", "TARVELO converter"},
    {M, "Plotwright1", "Plotwright"},         {M, "Label12", "50 ms/p"},
    {M, "Label11", "7"},                       {M, "Label20", "T= 0 s."},
    {O, "CheckBox1", "3D"},                    {O, "Button1", "OK"},
    {A, "ProductName", "TARVELO system"},      {A, "OKButton", "OK"},
};

// Finds the object by name below its window and reads the text in the way its type requires. The
// result is what is shown at the moment of the call, so the same arguments give another text after
// a switch.
QString textOf(OptionsFixture &f, Window window, const char *name, ShownText text)
{
    // The casts bring the window pointers to one type, which the conditional operator needs.
    QWidget *root = window == M ? static_cast<QWidget *>(&f.window())
        : window == O           ? static_cast<QWidget *>(&f.options())
                                : static_cast<QWidget *>(f.window().aboutBox());
    const SystemState::FileDialogTitles &titles = f.state().DialogTitles;
    // File dialog titles are read from the state, not from a widget. A name other than the first
    // three yields SaveDialog2's title, so a misspelt dialog name is not reported as missing.
    if (text == D) {
        const QString dialog = QLatin1String(name);
        return dialog == u"OpenDialog1" ? titles.OpenDialog1
            : dialog == u"SaveDialog1"  ? titles.SaveDialog1
            : dialog == u"OpenDialog2"  ? titles.OpenDialog2
                                        : titles.SaveDialog2;
    }
    // The search is for QObject because an action is not a widget. If nothing is found the pointer
    // is null, each cast below gives null too, and control reaches the last return.
    QObject *object = root->findChild<QObject *>(QLatin1String(name));
    if (auto *action = qobject_cast<QAction *>(object))
        return text == H ? action->toolTip() : action->text();
    // Menus, group boxes, buttons and labels are widgets as well, so these casts have to come
    // before the one to QWidget, which would otherwise treat them as tab pages.
    if (auto *menu = qobject_cast<QMenu *>(object))
        return menu->title();
    if (auto *group = qobject_cast<QGroupBox *>(object))
        return group->title();
    // The base class covers push buttons, check boxes and radio buttons in one step.
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(object))
        return label->text();
    if (auto *page = qobject_cast<QWidget *>(object)) {
        // The caption belongs to the tab, not to the page, so it is looked up through the page's
        // index. For a widget that is not a page, indexOf gives -1 and tabText an empty string.
        auto *tabs = f.main<QTabWidget>("PageControl1");
        return tabs->tabText(tabs->indexOf(page));
    }
    // A name that matches no object gives a visible text such as "<no Label3>", which mismatches
    // then lists like any other wrong text.
    return QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Compares every control with the file's lines; returns the mismatches.
QStringList mismatches(OptionsFixture &f, const QString &fileName)
{
    QString error;
    const std::optional<languagefile::Texts> file = languagefile::read(f.languageFile(fileName), &error);
    // A file that cannot be read gives a list holding the reason, so a caller that expects an
    // empty list fails instead of passing with nothing compared.
    if (!file)
        return {error};
    QStringList wrong;
    for (const Shown &shown : kShown) {
        const QString text = textOf(f, shown.window, shown.name, shown.text);
        // The comparison is exact, so an accelerator mark in the line has to be in the control's
        // text too.
        if (text != file->line(shown.line))
            wrong << QStringLiteral("%1 shows \"%2\", not line %3 \"%4\"")
                         .arg(QLatin1String(shown.name), text)
                         .arg(shown.line)
                         .arg(file->line(shown.line));
    }
    for (const Kept &kept : kKept) {
        const QString text = textOf(f, kept.window, kept.name, C);
        if (text != QLatin1String(kept.text))
            wrong << QStringLiteral("%1 shows \"%2\"").arg(QLatin1String(kept.name), text);
    }
    // Captures by reference so that it can append to the same list as the loops above.
    auto expectTitle = [&](const QString &actual, const QString &expected) {
        if (actual != expected)
            wrong << QStringLiteral("title \"%1\", not \"%2\"").arg(actual, expected);
    };
    // Window titles show no accelerator marks.
    expectTitle(f.options().windowTitle(), file->line(21));
    expectTitle(f.window().aboutBox()->windowTitle(), QString(file->line(22)).remove(QLatin1Char('&')));
    // This holds while no data file is open, since an opened file's name is added to the title.
    // The callers therefore start with an empty argument list.
    expectTitle(f.window().windowTitle(), QStringLiteral("\"TARVELO\" system"));
    return wrong;
}

// Everything the tables cover, as shown now.
QStringList snapshot(OptionsFixture &f)
{
    // Entries follow the order of kShown, so two snapshots can be compared item by item. The kKept
    // texts and the main window's title are not included.
    QStringList texts;
    for (const Shown &shown : kShown)
        texts << textOf(f, shown.window, shown.name, shown.text);
    texts << f.options().windowTitle() << f.window().aboutBox()->windowTitle();
    return texts;
}

// Cuts the file down to its first count lines.
void keepLines(const QString &path, int count)
{
    writeTestFile(path, readTestFile(path).split('\n').mid(0, count).join('\n') + '\n');
}

} // namespace

// Qt Test runs the private slots as tests in the order declared and calls a slot ending in _data
// first to supply the rows for its namesake. No test depends on an earlier one, since each builds
// its own fixture.
class LanguagesTest : public QObject
{
    Q_OBJECT
private slots:
    void englishRussianEnglish();
    void storedRussianAtStart();
    void hintsFollowTheMenusOnceAFileIsApplied();
    void fileThatCannotBeAppliedChangesNothing_data();
    void fileThatCannotBeAppliedChangesNothing();
    void onlyTheOtherLanguageSwitches();
    void noStoredLanguageCountsAsEnglish();
    void fileDialogsTakeTheirTitles();
    void noSwitchWhileAViewAnimates();
    void pauseCaptionOtherThanPauza();
};

// Goes to Russian and back, so that the English texts are also checked as read from Eng.ln and not
// just as built in. After each click the texts, the state, the stored setting and the checked
// button must agree.
void LanguagesTest::englishRussianEnglish()
{
    OptionsFixture f;
    f.window().FormCreate({});
    f.window().FormShow();
    QCOMPARE(f.dialogs().errors, QStringList());

    f.option("RadioButton4")->click();
    // Joined into one string, the mismatches appear as text when the comparison fails; two lists
    // of different length would be reported by their sizes.
    QCOMPARE(mismatches(f, QStringLiteral("Rus.ln")).join(QLatin1Char('\n')), QString());
    QCOMPARE(f.state().Language, QStringLiteral("Rus"));
    QCOMPARE(f.settings.stored(QStringLiteral("Languages")).toString(), QStringLiteral("Rus"));
    QVERIFY(f.option("RadioButton4")->isChecked());

    f.option("RadioButton3")->click();
    QCOMPARE(mismatches(f, QStringLiteral("Eng.ln")), QStringList());
    QCOMPARE(f.state().Language, QStringLiteral("Eng"));
    QCOMPARE(f.settings.stored(QStringLiteral("Languages")).toString(), QStringLiteral("Eng"));
    QVERIFY(f.option("RadioButton3")->isChecked());
    QCOMPARE(f.dialogs().errors, QStringList());
}

// The Russian file must be applied during startup from the stored setting alone, without a click,
// and the radio button must show it.
void LanguagesTest::storedRussianAtStart()
{
    OptionsFixture f;
    f.settings.writeStore(completeStore("Rus"));
    f.window().FormCreate({});
    f.window().FormShow();
    QCOMPARE(f.dialogs().errors, QStringList());
    QCOMPARE(f.main<QPushButton>("consGraph")->text(), QStringLiteral("Построить"));
    QCOMPARE(mismatches(f, QStringLiteral("Rus.ln")).join(QLatin1Char('\n')), QString());
    QVERIFY(f.option("RadioButton4")->isChecked());
    QCOMPARE(f.state().Language, QStringLiteral("Rus"));
}

// Startup here leaves the built-in hints in place. Once a file is applied, a hint takes the whole
// menu line, mark included, so "Open data base" becomes "&Open data base".
void LanguagesTest::hintsFollowTheMenusOnceAFileIsApplied()
{
    OptionsFixture f;
    f.window().FormCreate({});
    f.window().FormShow();
    QAction *open = f.w.action("OpenAction");
    QCOMPARE(open->toolTip(), QStringLiteral("Open data base"));
    // Applies the English file by a direct call, since English is already the selected language
    // and a click on its button would read nothing.
    QVERIFY(f.options().landvibor(QStringLiteral("Eng")));
    QCOMPARE(open->toolTip(), QStringLiteral("&Open data base"));
    QCOMPARE(f.w.action("HelpAction")->toolTip(), QStringLiteral("Help"));
    QCOMPARE(f.w.action("SaveToBitmapAction")->toolTip(), QStringLiteral("&Save as a picture"));
    QCOMPARE(f.options().windowTitle(), f.w.action("OptionsAction")->text());
}

void LanguagesTest::fileThatCannotBeAppliedChangesNothing_data()
{
    QTest::addColumn<int>("lines"); // of the Russian file; -1: no file
    QTest::addColumn<bool>("atStart"); // "Rus" stored, else clicked
    // %1 stands for the path of the Russian file, which the test fills in because it differs with
    // each fixture.
    QTest::addColumn<QString>("message");
    QTest::newRow("missing, at start") << -1 << true << "Cannot open file \"%1\". ";
    QTest::newRow("missing, clicked") << -1 << false << "Cannot open file \"%1\". ";
    QTest::newRow("short, at start") << 40 << true << "The language file \"%1\" has no line 41";
    QTest::newRow("short, clicked") << 58 << false << "The language file \"%1\" has no line 59";
}

// Damages the Russian file, tries to apply it at startup or by a click, and expects one message
// with the texts, state and stored setting as before. It then restores the file and switches
// successfully.
void LanguagesTest::fileThatCannotBeAppliedChangesNothing()
{
    QFETCH(int, lines);
    QFETCH(bool, atStart);
    QFETCH(QString, message);
    OptionsFixture f;
    const QString russian = f.languageFile(QStringLiteral("Rus.ln"));
    const QString kept = russian + QStringLiteral(".kept");
    // The intact file is set aside before it is removed or cut, because the last part of the test
    // needs it again.
    QFile::copy(russian, kept);
    if (lines < 0)
        QFile::remove(russian);
    else
        keepLines(russian, lines);
    const QString stored = atStart ? QStringLiteral("Rus") : QStringLiteral("Eng");
    f.settings.writeStore(completeStore(stored.toLatin1()));
    f.window().FormCreate({});
    // Taken between the two startup calls, before FormShow can report the unusable file, so the
    // later comparison covers the startup rows as well as the clicked ones.
    const QStringList before = snapshot(f);
    f.window().FormShow();
    if (!atStart) {
        // With English stored, startup must not complain about the damaged Russian file; the one
        // error counted below then comes from the click.
        QVERIFY(f.dialogs().errors.isEmpty());
        f.option("RadioButton4")->click();
    }
    QCOMPARE(f.dialogs().errors.size(), 1);
    // Only the beginning is compared, so that the message may go on after the expected text, for
    // example with the system's reason.
    QVERIFY2(f.dialogs().errors.constFirst().startsWith(message.arg(russian)), qPrintable(f.dialogs().errors.constFirst()));
    QCOMPARE(snapshot(f), before);
    QCOMPARE(f.main<QPushButton>("consGraph")->text(), QStringLiteral("Construct"));
    QCOMPARE(f.options().windowTitle(), QStringLiteral("Options"));
    QCOMPARE(f.state().Language, QStringLiteral("Eng"));
    // In the startup rows the store still says "Rus" although the program runs in English: a
    // failure does not overwrite the user's choice.
    QCOMPARE(f.settings.stored(QStringLiteral("Languages")).toString(), stored);
    // In the clicked rows the click itself has checked RadioButton4, so the selection must have
    // been put back to English.
    QVERIFY(f.option("RadioButton3")->isChecked());
    QVERIFY(!f.option("RadioButton4")->isChecked());

    // With the file back, "Russian" works.
    QFile::remove(russian);
    // QFile::copy does not overwrite an existing file, so the cut file has to be removed first.
    QFile::copy(kept, russian);
    f.option("RadioButton4")->click();
    // Still the one message from the failed attempt; the successful switch adds none.
    QCOMPARE(f.dialogs().errors.size(), 1);
    QCOMPARE(f.main<QPushButton>("consGraph")->text(), QStringLiteral("Построить"));
    QCOMPARE(f.settings.stored(QStringLiteral("Languages")).toString(), QStringLiteral("Rus"));
}

// Removing the Russian file after startup makes any further read of it visible as an error
// message.
void LanguagesTest::onlyTheOtherLanguageSwitches()
{
    OptionsFixture f;
    f.settings.writeStore(completeStore("Rus"));
    f.window().FormCreate({});
    f.window().FormShow();
    QFile::remove(f.languageFile(QStringLiteral("Rus.ln")));
    // Already Russian: no file is read, so no message either.
    f.option("RadioButton4")->click();
    QCOMPARE(f.dialogs().errors, QStringList());
    QCOMPARE(f.main<QPushButton>("consGraph")->text(), QStringLiteral("Построить"));
    f.option("RadioButton3")->click();
    QCOMPARE(f.main<QPushButton>("consGraph")->text(), QStringLiteral("Construct"));
    QCOMPARE(f.settings.stored(QStringLiteral("Languages")).toString(), QStringLiteral("Eng"));
    f.option("RadioButton3")->click();
    QCOMPARE(f.dialogs().errors, QStringList());
}

void LanguagesTest::noStoredLanguageCountsAsEnglish()
{
    OptionsFixture f;
    // Removes the whole entry, which is not the same as storing an empty value. The text replaced
    // must match completeStore's line exactly, or the setting would stay.
    f.settings.writeStore(completeStore().replace("Languages=Eng\n", ""));
    f.window().FormCreate({});
    f.window().FormShow();
    QCOMPARE(f.dialogs().errors, QStringList());
    // The state stays empty instead of being filled with "Eng", yet the click on Russian below
    // must still count as a change.
    QVERIFY(f.state().Language.isEmpty());
    f.option("RadioButton4")->click();
    QCOMPARE(f.main<QPushButton>("consGraph")->text(), QStringLiteral("Построить"));
    QCOMPARE(f.settings.stored(QStringLiteral("Languages")).toString(), QStringLiteral("Rus"));
}

void LanguagesTest::fileDialogsTakeTheirTitles()
{
    OptionsFixture f;
    f.window().FormCreate({});
    f.window().FormShow();
    f.option("RadioButton4")->click();
    // The list compared next must hold exactly one caption, so the dialog may be opened only once.
    executeAction(f.w.action("OpenAction"));
    QCOMPARE(f.dialogs().fileCaptions, QStringList{QStringLiteral("Открыть")});
}

// The language buttons must stay disabled from the start of an animation until it is aborted; a
// pause does not release them.
void LanguagesTest::noSwitchWhileAViewAnimates()
{
    OptionsFixture f;
    f.window().FormCreate({f.w.writeDataBase(QStringLiteral("run.tsdb"), {signalColumn(QStringLiteral("A"), 40)})});
    f.window().FormShow();
    f.option("RadioButton4")->click();
    // This is the main window's CheckBox1; the Options window has another control of that name. It
    // is checked before the click, because the click starts the view.
    f.main<QCheckBox>("CheckBox1")->setChecked(true);
    f.main<QPushButton>("consGraph")->click();
    QVERIFY(f.window().scheduleView().isAnimating());
    QVERIFY(!f.options().languageGroup()->isEnabled());
    QAction *pause = f.w.action("SSAction");
    executeAction(pause);
    QCOMPARE(pause->text(), QStringLiteral("Возобн."));
    QVERIFY(!f.options().languageGroup()->isEnabled());
    executeAction(f.w.action("AbortAction"));
    QCOMPARE(pause->text(), QStringLiteral("Пауза"));
    QVERIFY(f.options().languageGroup()->isEnabled());
}

void LanguagesTest::pauseCaptionOtherThanPauza()
{
    OptionsFixture f;
    const QString russian = f.languageFile(QStringLiteral("Rus.ln"));
    QStringList lines = *textfile::readLines(russian, nullptr);
    lines[7] = QStringLiteral("Стоп");
    QVERIFY(textfile::writeLines(russian, lines, nullptr));
    f.window().FormCreate({f.w.writeDataBase(QStringLiteral("run.tsdb"), {signalColumn(QStringLiteral("A"), 40)})});
    f.window().FormShow();
    f.option("RadioButton4")->click();
    f.main<QCheckBox>("CheckBox1")->setChecked(true);
    f.main<QPushButton>("consGraph")->click();
    QAction *pause = f.w.action("SSAction");
    QCOMPARE(pause->text(), QStringLiteral("Стоп"));
    executeAction(pause); // pauses
    QCOMPARE(pause->text(), QStringLiteral("Стоп"));
    executeAction(pause); // resumes
    QCOMPARE(pause->text(), QStringLiteral("Стоп"));
    // The caption no longer tells the two states apart, so the view itself is asked whether the
    // second call resumed it.
    QVERIFY(f.window().scheduleView().isAnimating());
    executeAction(f.w.action("AbortAction"));
    QCOMPARE(pause->text(), QStringLiteral("Стоп"));
    QVERIFY(!f.window().scheduleView().isAnimating());
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(LanguagesTest)
#include "tst_languages.moc"
