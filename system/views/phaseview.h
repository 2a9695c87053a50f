#pragma once
#include "portraitview.h"
#include "projectfile.h"

class QComboBox;
class QLabel;
class QRadioButton;
class UpDown;

// The "Phase portrait" tab: a smoothed column against its own derivative,
// both scaled into -1 ... 1, drawn at once or animated; under it, while the
// Options window asks for it, the two curves against time.
class PhaseView : public PortraitView
{
    Q_OBJECT
public:
    explicit PhaseView(ViewContext &context, QWidget *parent = nullptr);

    void fillColumnLists(const QStringList &names) override;
    void clearColumnLists() override;

    void Button5Click(); // Construct
    void Timer2Timer() { step(); }
    void Button3Click() { pauseOrResume(); }
    void Button4Click() { abortConstruction(); }

    // Sets the controls as a project's phase record says and constructs,
    // drawn at once; with the LSM the degree arrows take the record's degree
    // (clamped to 1 ... 10).
    void replayRecord(const PortraitRecord &record);
    // Empties the portrait, its title and its axis names (a new table).
    void clearPortrait() override;
    // Selects the column list's item, none past its end (a project without a portrait).
    void selectColumn(long long item);

protected:
    void forgetPortrait() override { m_state.PhaseBuilt = false; }

private:
    void buildControls();

    QComboBox *m_ComboBox2 = nullptr;
    QRadioButton *m_RadioButton4 = nullptr; // LSM
    QRadioButton *m_RadioButton5 = nullptr; // Spline
    QCheckBox *m_CheckBox2 = nullptr;       // Animate:
};
