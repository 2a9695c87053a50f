#pragma once
#include "languagefile.h"
#include "systemstate.h"

#include <QDialog>
#include <QHash>

class Dialogs;
class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QRadioButton;

// The Options window (Form4): how the main window's charts look, whether the
// tool bar shows, the five-schedules layout and the interface language.
//
// The controls are the only store of the settings while the program runs.
// Each change of a control, by a click or by the program, is announced by
// its signal at once (a radio button only when it becomes checked), and the
// main window carries it out; there is no cancel.
class OptionsWindow : public QDialog
{
    Q_OBJECT
public:
    // state: the main window's variables, of which this window reads and
    // switches Language. Error boxes go through dialogs, over messageParent
    // while this window is hidden. programFolder holds Languages/.
    OptionsWindow(SystemState &state, Dialogs &dialogs, const QString &programFolder, QWidget *messageParent);

    // The "Language" group, unavailable while a construction runs.
    void setLanguageGroupEnabled(bool enabled);
    QGroupBox *languageGroup() const { return m_GroupBox3; }

    // Reads the stored settings into the controls, each change running its
    // effect, and the stored language into Language. At the first start
    // (no store yet) the store is created with the controls' starting values
    // and "Languages" = "Eng". Without a store (it cannot be created) nothing
    // is read and the two language buttons stay unavailable for the run.
    // Returns false when a value is missing or of another type: its error box
    // has been shown, the values before it are applied and the later
    // controls keep their states.
    bool razm();
    // Writes every setting but the language from the controls (the main
    // window's close). Without a store nothing is written; a store that
    // cannot be written keeps what it held and is reported on standard error.
    void saveSettings();

    // Applies the language file of lan ("Eng" or "Rus") to the main window,
    // the About box and this window, and checks its radio button. A file
    // that cannot be read, or has too few lines, changes nothing: its error
    // box is shown and false returned. Any other code does nothing (false).
    bool landvibor(const QString &lan);
    // "English" and "Russian": switch from the language shown to the other,
    // storing the new code once its file has been applied.
    void RadioButton3Click();
    void RadioButton4Click();

    // The main window's "Fat portait" boxes check "Fat" (or "Thin") of their
    // page here; a button already checked does nothing.
    void setPhaseLineFat(bool fat);
    void setPseudoLineFat(bool fat);

signals:
    void toolBarHiddenChanged(bool hidden);      // "Hide Toolbar"
    void scheduleLegendChanged(bool shown);      // Schedule "Legend"
    void schedule3DChanged(bool on);             // "3D"
    void phaseLegendChanged(bool shown);         // phase-portrait "Legend"
    void pseudoLegendChanged(bool shown);        // pseudo-phase "Legend"
    void fivePropertiesChanged(bool shown);      // "Schedules properties"
    void fiveTimeChanged(bool shown);            // "Show time"
    void phaseSchedulesChanged(bool shown);      // phase-portrait "Show 2 schedules"
    void pseudoSchedulesChanged(bool shown);     // pseudo-phase "Show 2 schedules"
    // A "Thin" or "Fat" button became checked.
    void scheduleFatChanged(bool fat);
    void phaseFatChanged(bool fat);
    void pseudoFatChanged(bool fat);
    void fiveFatChanged(bool fat);
    // A language file has been read; the main window and the About box take
    // their texts from it before this window takes its own.
    void languageFileRead(const languagefile::Texts &texts);

private:
    void buildControls();
    void connectControls();
    void applyTexts(const languagefile::Texts &texts);
    void switchLanguage(const QString &code);
    bool createStore();
    // Sets a control to a stored state; a radio button can end unchecked
    // with its partner, as a store with both values false leaves them.
    static void setStored(QAbstractButton *control, bool checked);
    QAbstractButton *control(const QString &valueName) const;
    QWidget *messageParent();

    SystemState &m_state;
    Dialogs &m_dialogs;
    QString m_programFolder;
    QWidget *m_messageParent;
    QHash<QString, QAbstractButton *> m_controlsByValue; // lower-case value name -> control

    QGroupBox *m_GroupBox3 = nullptr;        // "Language"
    QRadioButton *m_RadioButton3 = nullptr;  // "English"
    QRadioButton *m_RadioButton4 = nullptr;  // "Russian"
    QCheckBox *m_CheckBox3 = nullptr;        // "Hide Toolbar"
    QCheckBox *m_CheckBox2 = nullptr;        // Schedule "Legend"
    QCheckBox *m_CheckBox1 = nullptr;        // "3D"
    QRadioButton *m_RadioButton1 = nullptr;  // Schedule "Thin"
    QRadioButton *m_RadioButton2 = nullptr;  // Schedule "Fat"
    QCheckBox *m_CheckBox4 = nullptr;        // phase "Legend"
    QRadioButton *m_RadioButton5 = nullptr;  // phase "Thin"
    QRadioButton *m_RadioButton6 = nullptr;  // phase "Fat"
    QCheckBox *m_CheckBox8 = nullptr;        // phase "Show 2 schedules"
    QCheckBox *m_CheckBox5 = nullptr;        // pseudo-phase "Legend"
    QRadioButton *m_RadioButton7 = nullptr;  // pseudo-phase "Thin"
    QRadioButton *m_RadioButton8 = nullptr;  // pseudo-phase "Fat"
    QCheckBox *m_CheckBox9 = nullptr;        // pseudo-phase "Show 2 schedules"
    QRadioButton *m_RadioButton9 = nullptr;  // five schedules "Thin"
    QRadioButton *m_RadioButton10 = nullptr; // five schedules "Fat"
    QCheckBox *m_CheckBox6 = nullptr;        // "Schedules properties"
    QCheckBox *m_CheckBox7 = nullptr;        // "Show time"
};
