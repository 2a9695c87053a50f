/*
 * Builds the Options dialog in code, turns changes of its controls into signals, and moves their
 * states to and from the settings store. The constructor creates the controls before connecting
 * them, so their starting states announce nothing, while later changes, razm's included, run their
 * effects. Loading and saving both find a control through one table keyed by value name. The
 * language stays outside that table: it lives in the shared SystemState, and a switch is recorded
 * there and in the store only after landvibor has put the new texts on the windows.
 */
#include "optionswindow.h"

#include "commandguard.h"
#include "dialogs.h"
#include "interfacetexts.h"
#include "optionsettings.h"
#include "settingsstore.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

namespace {

// These codes are compared with case and stored as they stand, so landvibor refuses "eng" and
// switchLanguage would take "rus" for English.
const QString kEng = QStringLiteral("Eng");
const QString kRus = QStringLiteral("Rus");

// The object name is what kOptionsLines and kOptionsTakenOver use to refer to the box, so a name
// changed here must change there too. The geometry is relative to parent, which also owns the box.
QGroupBox *group(QWidget *parent, const char *name, const QString &title, QRect geometry)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    return box;
}

// Qt makes radio buttons exclusive among those with the same parent, so each "Thin"/"Fat" pair
// needs a group box of its own; two pairs in one box would uncheck each other.
template<typename Button>
Button *button(QWidget *parent, const char *name, const QString &caption, QRect geometry, bool checked = false)
{
    auto *b = new Button(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setChecked(checked);
    return b;
}

// This window's texts, in the order they are applied. The pseudo-phase group
// shows the main window's pseudo-phase tab caption (line 31) and the window
// its Options menu item's (line 21).
const LineText kOptionsLines[] = {
    {41, {"GroupBox8"}},  {42, {"GroupBox7"}},  {43, {"CheckBox3"}},    {44, {"GroupBox6"}},
    {45, {"RadioButton5"}}, {46, {"RadioButton6"}}, {25, {"GroupBox5"}}, {47, {"GroupBox1"}},
    {48, {"CheckBox2"}},  {49, {"GroupBox3"}},  {50, {"RadioButton3"}}, {51, {"RadioButton4"}},
    {24, {"GroupBox4"}},  {15, {"GroupBox13"}}, {53, {"CheckBox6"}},    {54, {"CheckBox7"}},
    {55, {"CheckBox8"}},  {31, {"GroupBox10"}}, {21, {"Form4"}},
};

const TakenText kOptionsTakenOver[] = {
    {{"CheckBox8"}, {"CheckBox9"}},
    {{"GroupBox6"}, {"GroupBox2"}},       {{"GroupBox6"}, {"GroupBox11"}},     {{"GroupBox6"}, {"GroupBox14"}},
    {{"RadioButton5"}, {"RadioButton1"}}, {{"RadioButton5"}, {"RadioButton7"}}, {{"RadioButton5"}, {"RadioButton9"}},
    {{"RadioButton6"}, {"RadioButton2"}}, {{"RadioButton6"}, {"RadioButton8"}}, {{"RadioButton6"}, {"RadioButton10"}},
    {{"GroupBox1"}, {"GroupBox9"}},       {{"GroupBox1"}, {"GroupBox12"}},
    {{"CheckBox2"}, {"CheckBox4"}},       {{"CheckBox2"}, {"CheckBox5"}},
};

} // namespace

// state and dialogs are kept as references and must outlive this window. MainWindow declares its
// SystemState before the pointer that owns this window, so the window is destroyed first.
OptionsWindow::OptionsWindow(SystemState &state, Dialogs &dialogs, const QString &programFolder,
                             QWidget *messageParent)
    : m_state(state)
    , m_dialogs(dialogs)
    , m_programFolder(programFolder)
    , m_messageParent(messageParent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // No layout manages the controls, so the size is fixed to fit their pixel positions: the
    // right-hand groups end at 202 + 191 = 393 and the OK button ends at 270 + 25 = 295.
    setFixedSize(399, 297);
    buildControls();
    connectControls();
}

// The starting states given here are also the first stored settings, because createStore writes
// whatever the controls hold. A changed default therefore reaches only users who have no store
// yet.
void OptionsWindow::buildControls()
{
    // Two columns of page groups, the five schedules across the bottom.
    QGroupBox *general = group(this, "GroupBox8", QStringLiteral("General"), {6, 4, 191, 118});
    m_GroupBox3 = group(general, "GroupBox3", QStringLiteral("Language"), {6, 16, 179, 54});
    m_RadioButton3 = button<QRadioButton>(m_GroupBox3, "RadioButton3", QStringLiteral("English"), {8, 18, 163, 17}, true);
    m_RadioButton4 = button<QRadioButton>(m_GroupBox3, "RadioButton4", QStringLiteral("Russian"), {8, 34, 163, 17});
    QGroupBox *menu = group(general, "GroupBox7", QStringLiteral("Menu"), {6, 74, 179, 38});
    m_CheckBox3 = button<QCheckBox>(menu, "CheckBox3", QStringLiteral("Hide Toolbar"), {8, 18, 166, 17});

    QGroupBox *schedule = group(this, "GroupBox4", QStringLiteral("Schedule"), {6, 126, 191, 76});
    QGroupBox *scheduleVisual = group(schedule, "GroupBox1", QStringLiteral("Visual"), {6, 16, 88, 54});
    m_CheckBox2 = button<QCheckBox>(scheduleVisual, "CheckBox2", QStringLiteral("Legend"), {8, 18, 76, 17}, true);
    m_CheckBox1 = button<QCheckBox>(scheduleVisual, "CheckBox1", QStringLiteral("3D"), {8, 34, 76, 17});
    QGroupBox *scheduleLine = group(schedule, "GroupBox2", QStringLiteral("Line type"), {98, 16, 87, 54});
    m_RadioButton1 = button<QRadioButton>(scheduleLine, "RadioButton1", QStringLiteral("Thin"), {8, 18, 75, 17}, true);
    m_RadioButton2 = button<QRadioButton>(scheduleLine, "RadioButton2", QStringLiteral("Fat"), {8, 34, 75, 17});

    QGroupBox *phase = group(this, "GroupBox5", QStringLiteral("Phase portrait"), {202, 4, 191, 98});
    QGroupBox *phaseVisual = group(phase, "GroupBox9", QStringLiteral("Visual"), {6, 16, 88, 54});
    m_CheckBox4 = button<QCheckBox>(phaseVisual, "CheckBox4", QStringLiteral("Legend"), {8, 18, 76, 17});
    QGroupBox *phaseLine = group(phase, "GroupBox6", QStringLiteral("Line type"), {98, 16, 87, 54});
    m_RadioButton5 = button<QRadioButton>(phaseLine, "RadioButton5", QStringLiteral("Thin"), {8, 18, 75, 17}, true);
    m_RadioButton6 = button<QRadioButton>(phaseLine, "RadioButton6", QStringLiteral("Fat"), {8, 34, 75, 17});
    m_CheckBox8 = button<QCheckBox>(phase, "CheckBox8", QStringLiteral("Show 2 schedules"), {8, 74, 177, 17});

    QGroupBox *pseudo = group(this, "GroupBox10", QStringLiteral("Pseudo-phase portait"), {202, 104, 191, 98});
    QGroupBox *pseudoVisual = group(pseudo, "GroupBox12", QStringLiteral("Visual"), {6, 16, 88, 54});
    m_CheckBox5 = button<QCheckBox>(pseudoVisual, "CheckBox5", QStringLiteral("Legend"), {8, 18, 76, 17});
    QGroupBox *pseudoLine = group(pseudo, "GroupBox11", QStringLiteral("Line type"), {98, 16, 87, 54});
    m_RadioButton7 = button<QRadioButton>(pseudoLine, "RadioButton7", QStringLiteral("Thin"), {8, 18, 75, 17}, true);
    m_RadioButton8 = button<QRadioButton>(pseudoLine, "RadioButton8", QStringLiteral("Fat"), {8, 34, 75, 17});
    m_CheckBox9 = button<QCheckBox>(pseudo, "CheckBox9", QStringLiteral("Show 2 schedules"), {8, 74, 177, 17});

    QGroupBox *five = group(this, "GroupBox13", QStringLiteral("5 Schedules"), {6, 206, 387, 60});
    QGroupBox *fiveLine = group(five, "GroupBox14", QStringLiteral("Line type"), {6, 14, 160, 40});
    m_RadioButton9 = button<QRadioButton>(fiveLine, "RadioButton9", QStringLiteral("Thin"), {8, 17, 72, 17}, true);
    m_RadioButton10 = button<QRadioButton>(fiveLine, "RadioButton10", QStringLiteral("Fat"), {84, 17, 72, 17});
    m_CheckBox6 = button<QCheckBox>(five, "CheckBox6", QStringLiteral("Schedules properties"), {176, 17, 204, 17}, true);
    m_CheckBox7 = button<QCheckBox>(five, "CheckBox7", QStringLiteral("Show time"), {176, 36, 204, 17}, true);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    ok->setGeometry(318, 270, 75, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The keys must be lower case, since control() lowers the name it looks up. A new stored
    // setting needs an entry here. The language buttons are absent because the language is stored
    // as a string, not as one true or false value per button.
    m_controlsByValue = {
        {QStringLiteral("ht"), m_CheckBox3},
        {QStringLiteral("graphlegend"), m_CheckBox2},
        {QStringLiteral("graph3d"), m_CheckBox1},
        {QStringLiteral("pplegend"), m_CheckBox4},
        {QStringLiteral("ppplegend"), m_CheckBox5},
        {QStringLiteral("5grgraphsproperties"), m_CheckBox6},
        {QStringLiteral("5grtimeshow"), m_CheckBox7},
        {QStringLiteral("graphlinetypethin"), m_RadioButton1},
        {QStringLiteral("graphlinetypefat"), m_RadioButton2},
        {QStringLiteral("pplinetypethin"), m_RadioButton5},
        {QStringLiteral("pplinetypefat"), m_RadioButton6},
        {QStringLiteral("ppplinetypethin"), m_RadioButton7},
        {QStringLiteral("ppplinetypefat"), m_RadioButton8},
        {QStringLiteral("5graphslinetypethin"), m_RadioButton9},
        {QStringLiteral("5graphslinetypefat"), m_RadioButton10},
        {QStringLiteral("pp2gs"), m_CheckBox8},
        {QStringLiteral("ppp2gs"), m_CheckBox9},
    };
}

void OptionsWindow::connectControls()
{
    // effect points to one of this class's signals. The inner lambda captures it by value because
    // it runs long after this function has returned.
    auto onToggle = [this](QCheckBox *box, void (OptionsWindow::*effect)(bool)) {
        // toggled comes from clicks and from setChecked alike, but only when the state really
        // changes. That is how razm runs the same effects as the user, and why setting a state
        // already held is silent.
        connect(box, &QCheckBox::toggled, this,
                guardedSlot(m_dialogs, this, [this, effect](bool on) { emit(this->*effect)(on); }));
    };
    onToggle(m_CheckBox3, &OptionsWindow::toolBarHiddenChanged);
    onToggle(m_CheckBox2, &OptionsWindow::scheduleLegendChanged);
    onToggle(m_CheckBox1, &OptionsWindow::schedule3DChanged);
    onToggle(m_CheckBox4, &OptionsWindow::phaseLegendChanged);
    onToggle(m_CheckBox5, &OptionsWindow::pseudoLegendChanged);
    onToggle(m_CheckBox6, &OptionsWindow::fivePropertiesChanged);
    onToggle(m_CheckBox7, &OptionsWindow::fiveTimeChanged);
    onToggle(m_CheckBox8, &OptionsWindow::phaseSchedulesChanged);
    onToggle(m_CheckBox9, &OptionsWindow::pseudoSchedulesChanged);

    // A radio button acts when it becomes checked, not when it is unchecked.
    auto onPair = [this](QRadioButton *thin, QRadioButton *fat, void (OptionsWindow::*effect)(bool)) {
        // Choosing "Fat" toggles both buttons: "Fat" on and "Thin" off. The test for on drops the
        // second, so the effect runs once, with true. When setStored leaves both buttons
        // unchecked, neither slot emits.
        connect(thin, &QRadioButton::toggled, this, guardedSlot(m_dialogs, this, [this, effect](bool on) {
                    if (on)
                        emit(this->*effect)(false);
                }));
        connect(fat, &QRadioButton::toggled, this, guardedSlot(m_dialogs, this, [this, effect](bool on) {
                    if (on)
                        emit(this->*effect)(true);
                }));
    };
    onPair(m_RadioButton1, m_RadioButton2, &OptionsWindow::scheduleFatChanged);
    onPair(m_RadioButton5, m_RadioButton6, &OptionsWindow::phaseFatChanged);
    onPair(m_RadioButton7, m_RadioButton8, &OptionsWindow::pseudoFatChanged);
    onPair(m_RadioButton9, m_RadioButton10, &OptionsWindow::fiveFatChanged);

    // Only a click switches the language: landvibor checks the buttons too.
    connect(m_RadioButton3, &QRadioButton::clicked, this, guardedSlot(m_dialogs, this, &OptionsWindow::RadioButton3Click));
    connect(m_RadioButton4, &QRadioButton::clicked, this, guardedSlot(m_dialogs, this, &OptionsWindow::RadioButton4Click));
}

// Enabling the group does not bring back language buttons that razm disabled itself: Qt keeps an
// explicitly disabled child disabled when its parent is enabled again.
void OptionsWindow::setLanguageGroupEnabled(bool enabled)
{
    m_GroupBox3->setEnabled(enabled);
}

// If the choice is new, the button's toggled signal leads to phaseFatChanged, so the caller can be
// called back before this returns. The exchange ends there, because checking a checked button
// emits nothing.
void OptionsWindow::setPhaseLineFat(bool fat)
{
    (fat ? m_RadioButton6 : m_RadioButton5)->setChecked(true);
}

void OptionsWindow::setPseudoLineFat(bool fat)
{
    (fat ? m_RadioButton8 : m_RadioButton7)->setChecked(true);
}

QWidget *OptionsWindow::messageParent()
{
    return isVisible() ? this : m_messageParent;
}

// An unknown name gives null, and callers use the result without a test, so every name
// optionsettings reads or writes must be a key of the table filled in buildControls.
QAbstractButton *OptionsWindow::control(const QString &valueName) const
{
    return m_controlsByValue.value(valueName.toLower());
}

void OptionsWindow::setStored(QAbstractButton *control, bool checked)
{
    // Check boxes and any button being checked take the plain path, where Qt unchecks a radio
    // button's partner itself. Only unchecking a radio button needs the steps below. With "Thin"
    // false and "Fat" true stored, "Thin" is cleared first, leaving neither checked for a moment,
    // and then "Fat" is checked. If both are stored as true, the one read later wins.
    if (checked || !control->autoExclusive()) {
        control->setChecked(checked);
        return;
    }
    // An exclusive button cannot be unchecked by itself.
    control->setAutoExclusive(false);
    control->setChecked(false);
    // Without this the button would stay outside its pair, and a later click on its partner would
    // leave both checked.
    control->setAutoExclusive(true);
}

// Writes the controls' present states, so it must run before anything else has changed them if the
// store is to get the starting values. English is stored because that is the language the windows
// are built in.
bool OptionsWindow::createStore()
{
    SettingsStore store;
    optionsettings::write(store, [this](const QString &name) { return control(name)->isChecked(); });
    store.writeString(optionsettings::kLanguages, kEng);
    QString error;
    if (store.commit(&error))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return false;
}

bool OptionsWindow::razm()
{
    if (!SettingsStore().exists() && !createStore()) {
        m_RadioButton3->setEnabled(false);
        m_RadioButton4->setEnabled(false);
        // True although nothing was read: false is kept for a missing or mistyped value whose
        // error box has been shown.
        return true;
    }
    // On a first start this reads back what createStore has just written. Those values equal the
    // controls' states, so no effect runs.
    const optionsettings::Reading reading = optionsettings::read(SettingsStore());
    // Only the code is recorded here. The texts and the language buttons stay as they are until
    // landvibor is called.
    m_state.Language = reading.language;
    for (const auto &[name, value] : reading.values)
        setStored(control(name), value);
    // The main window's phase "Fat portait" box already follows "Fat": its
    // button's effect set it when it became checked.
    if (reading.error.isEmpty())
        return true;
    m_dialogs.error(messageParent(), reading.error);
    return false;
}

// The language is left out because switchLanguage stores it at the moment of the switch.
void OptionsWindow::saveSettings()
{
    SettingsStore store;
    if (!store.exists())
        return;
    optionsettings::write(store, [this](const QString &name) { return control(name)->isChecked(); });
    // The window is closing, so the failure can only be told on the console.
    QString error;
    if (!store.commit(&error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
}

// The file is read in full before any window changes, so a failure leaves nothing half translated.
// Neither Language nor the store is touched here; switchLanguage updates both after a true result.
bool OptionsWindow::landvibor(const QString &lan)
{
    QRadioButton *choice = lan == kRus ? m_RadioButton4 : lan == kEng ? m_RadioButton3 : nullptr;
    if (!choice)
        return false;
    QString error;
    const std::optional<languagefile::Texts> texts =
        languagefile::read(languagefile::path(m_programFolder, lan), &error);
    if (!texts) {
        m_dialogs.error(messageParent(), error);
        return false;
    }
    choice->setChecked(true);
    emit languageFileRead(*texts);
    applyTexts(*texts);
    return true;
}

// The leading :: is needed: this member hides the free function of the same name, and an
// unqualified call would find only the member, which takes one argument.
void OptionsWindow::applyTexts(const languagefile::Texts &texts)
{
    ::applyTexts(*this, nullptr, texts, kOptionsLines, kOptionsTakenOver);
}

void OptionsWindow::RadioButton3Click()
{
    switchLanguage(kEng);
}

void OptionsWindow::RadioButton4Click()
{
    switchLanguage(kRus);
}

// A click has already moved the check mark when this runs, so the language shown is taken from
// Language and not from the buttons.
void OptionsWindow::switchLanguage(const QString &code)
{
    // The windows are built in English, so any code but "Rus" (none stored,
    // or a Russian file that could not be applied) means English is shown.
    const QString shown = m_state.Language == kRus ? kRus : kEng;
    if (code == shown)
        return;
    // Puts the check mark back on the language still shown. With "Rus" shown and "English"
    // clicked, a failed read checks RadioButton4 again. setChecked emits no clicked signal, so
    // this does not start another switch.
    if (!landvibor(code)) {
        (shown == kRus ? m_RadioButton4 : m_RadioButton3)->setChecked(true);
        return;
    }
    m_state.Language = code;
    SettingsStore store;
    if (!store.exists())
        return;
    store.writeString(optionsettings::kLanguages, code);
    QString error;
    // A failed commit is reported but the switch is not undone: the new language stays for this
    // run, while the store keeps the old code.
    if (!store.commit(&error))
        m_dialogs.error(messageParent(), error);
}
