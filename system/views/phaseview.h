#pragma once
#include "constructionlock.h"
#include "graphview.h"
#include "viewcontext.h"

#include <QTimer>

class PortraitCharts;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class TrajectoryCurve;
class UpDown;

// The "Phase portrait" tab: a smoothed column against its own derivative,
// both scaled into -1 ... 1, drawn at once or animated; under it, while the
// Options window asks for it, the two curves against time.
class PhaseView : public GraphView
{
    Q_OBJECT
public:
    explicit PhaseView(ViewContext &context, QWidget *parent = nullptr);

    QPushButton *constructButton() const override { return m_Button5; }
    void fillColumnLists(const QStringList &names) override;
    void clearColumnLists() override;
    void layoutForTab(QSize tab) override;
    void abortAnimation() override;

    void Button5Click(); // Construct
    void Timer2Timer();  // one animation tick
    void Button3Click(); // Stop / resume
    void Button4Click(); // Abort

    // Empties the portrait, its title and its axis names (a new table).
    void clearPortrait();

    // Look settings switched by the Options window.
    void setLegendVisible(bool visible);
    void setFatPortrait(bool fat);
    void setFatRedSchedule(bool fat);
    void setFatBlueSchedule(bool fat);
    void setTimeChartVisible(bool visible);
    // Sets the tab's "Fat portait" box without emitting fatPortraitBoxToggled.
    void setFatPortraitBox(bool fat);

    bool isAnimating() const { return m_animating; }
    PortraitCharts &charts() const { return *m_charts; }
    TrajectoryCurve *trajectory() const;

signals:
    // The user ticked or unticked the tab's "Fat portait" box.
    void fatPortraitBoxToggled(bool fat);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void connectControls();
    bool lsmChosen() const;
    void applySmoothingChoice();
    // Gives back what a construction took, when it stops or its animation ends.
    void endConstruction();

    ViewContext &m_context;
    SystemState &m_state;
    ConstructionLock m_lock;
    PortraitCharts *m_charts = nullptr;

    QComboBox *m_ComboBox2 = nullptr;
    QRadioButton *m_RadioButton4 = nullptr; // LSM
    QRadioButton *m_RadioButton5 = nullptr; // Spline
    QGroupBox *m_GroupBox1 = nullptr;
    QPushButton *m_Button5 = nullptr;       // Construct
    QPushButton *m_Button4 = nullptr;       // Abort
    QPushButton *m_Button3 = nullptr;       // Stop
    QLabel *m_Label3 = nullptr;             // "LSM degree"
    QLabel *m_Label13 = nullptr;            // the degree
    UpDown *m_UpDown3 = nullptr;
    QCheckBox *m_CheckBox2 = nullptr;       // Animate:
    QLabel *m_Label14 = nullptr;            // speed
    QSlider *m_TrackBar2 = nullptr;
    QProgressBar *m_ProgressBar2 = nullptr;

    QTimer m_Timer2;
    bool m_animating = false;
    bool m_animatingSpline = false;
};
