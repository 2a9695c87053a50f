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

// The "Pseudo-phase portait" tab: one smoothed column (Y) against another
// (X), both smoothed alike and scaled into -1 ... 1, drawn at once or
// animated; under it, while the Options window asks for it, the two curves
// against time. Columns of different lengths plot up to the shorter curve.
class PseudoPhaseView : public GraphView
{
    Q_OBJECT
public:
    explicit PseudoPhaseView(ViewContext &context, QWidget *parent = nullptr);

    QPushButton *constructButton() const override { return m_Button6; }
    void fillColumnLists(const QStringList &names) override;
    void clearColumnLists() override;
    void layoutForTab(QSize tab) override;
    void abortAnimation() override;

    void Button6Click(); // Construct
    void Timer3Timer();  // one animation tick
    void Button8Click(); // Stop / resume
    void Button7Click(); // Abort

    // Empties the portrait and its title (a new table); the names and the
    // time chart stay.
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
    struct Curve
    {
        std::vector<double> values;
        double maxAbs = 0.0;
        size_t samples = 0;
    };

    void buildControls();
    void connectControls();
    bool lsmChosen() const;
    void applySmoothingChoice();
    // Extracts and smooths one column; false (the message shown) when it
    // gives no curve. rawMax receives the column's largest value.
    bool buildCurve(int column, Curve *curve, double *rawMax);
    // timerend2: gives back what a construction took.
    void endConstruction();

    ViewContext &m_context;
    SystemState &m_state;
    ConstructionLock m_lock;
    PortraitCharts *m_charts = nullptr;

    QComboBox *m_ComboBox3 = nullptr;       // X
    QComboBox *m_ComboBox4 = nullptr;       // Y
    QRadioButton *m_RadioButton6 = nullptr; // LSM
    QRadioButton *m_RadioButton7 = nullptr; // Spline
    QGroupBox *m_GroupBox4 = nullptr;
    QPushButton *m_Button6 = nullptr;       // Construct
    QPushButton *m_Button7 = nullptr;       // Abort
    QPushButton *m_Button8 = nullptr;       // Stop
    QLabel *m_Label8 = nullptr;             // "LSM degree"
    QLabel *m_Label15 = nullptr;            // the degree
    UpDown *m_UpDown1 = nullptr;
    QCheckBox *m_CheckBox3 = nullptr;       // Animate
    QLabel *m_Label16 = nullptr;            // speed
    QSlider *m_TrackBar3 = nullptr;
    QProgressBar *m_ProgressBar3 = nullptr;

    QTimer m_Timer3;
    bool m_animating = false;
    bool m_animatingSpline = false;
};
