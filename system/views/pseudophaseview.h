#pragma once
#include "portraitview.h"
#include "projectfile.h"

class QComboBox;
class QRadioButton;

// The "Pseudo-phase portrait" tab: one smoothed column (Y) against another
// (X), each scaled by its own largest magnitude, drawn at once or animated;
// under it, while the Options window asks for it, the two curves against time.
class PseudoPhaseView : public PortraitView
{
    Q_OBJECT
public:
    explicit PseudoPhaseView(ViewContext &context, QWidget *parent = nullptr);

    void fillColumnLists(const QStringList &names) override;
    void clearColumnLists() override;

    void Button6Click(); // Construct
    void Timer3Timer() { step(); }
    void Button8Click() { pauseOrResume(); }
    void Button7Click() { abortConstruction(); }

    // Sets the controls as a project's pseudo-phase record says and
    // constructs, drawn at once; with the LSM the degree arrows take the
    // record's degree (clamped to 1 ... 10).
    void replayRecord(const PortraitRecord &record);
    // Selects the items of both column lists, none past their end (a project
    // without a portrait).
    void selectColumns(long long xItem, long long yItem);

protected:
    void forgetPortrait() override { m_state.PseudoBuilt = false; }

private:
    void buildControls();

    QComboBox *m_ComboBox3 = nullptr;       // X
    QComboBox *m_ComboBox4 = nullptr;       // Y
    QRadioButton *m_RadioButton6 = nullptr; // LSM
    QRadioButton *m_RadioButton7 = nullptr; // Spline
    QCheckBox *m_CheckBox3 = nullptr;       // Animate
};
