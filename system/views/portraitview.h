#pragma once
#include "graphview.h"
#include "portraitcharts.h"
#include "viewcontext.h"

class AnimationDriver;
class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QSlider;
class SmoothingControls;
class TrajectoryCurve;

// What the phase and pseudo-phase tabs share: the portrait charts, the
// smoothing choice (LSM or spline, with the degree), drawing at once or
// animated with pause and abort, and the look settings. A tab builds its
// controls, hands them over, and turns its columns into the curves.
class PortraitView : public GraphView
{
    Q_OBJECT
public:
    // The controls of the tab's lower group, built by the tab.
    struct AnimationControls
    {
        QGroupBox *group = nullptr;
        int stillHeight = 0;    // the group's height without "Animate"
        int animatedHeight = 0; // and with it: the speed and progress show
        QPushButton *construct = nullptr;
        QPushButton *abort = nullptr;
        QPushButton *pause = nullptr;
        QCheckBox *animate = nullptr;
        QSlider *speed = nullptr;
        QLabel *speedShown = nullptr;
        QProgressBar *progress = nullptr;
        QString timerName;
    };

    PortraitView(ViewContext &context, QWidget *parent);

    QPushButton *constructButton() const override { return m_controls.construct; }
    void layoutForTab(QSize tab) override;
    void abortAnimation() override;
    QList<QCustomPlot *> pageCharts() const override { return {m_charts->chart()}; }
    std::vector<ExportColumn> shownCurves() const override;

    // Empties the portrait, its time chart and its title (a new table).
    virtual void clearPortrait();

    // Shows or hides the curves against time, and lays the tab out again.
    // The other look settings are the charts' own (charts()).
    void setTimeChartVisible(bool visible);

    bool isAnimating() const override;
    PortraitCharts &charts() const { return *m_charts; }
    TrajectoryCurve *trajectory() const;

signals:
    // The user ticked or unticked the tab's "Fat portait" box.
    void fatPortraitBoxToggled(bool fat);

protected:
    void resizeEvent(QResizeEvent *event) override;

    // The tab's controls: its charts (children of the tab), its smoothing
    // choice and its lower group.
    void setUpPortrait(PortraitCharts *charts, SmoothingControls *smoothing, const AnimationControls &controls);

    // Runs build as a construction: the window's other constructions and the
    // tab's own controls are taken away first (nothing runs while another
    // construction does) and given back when build fails or throws, or when
    // what it draws is done.
    void construct(const std::function<void()> &build);
    // The columns smoothed beside the window (ViewContext::smoothColumns);
    // nothing, with the construction ended and nothing changed, when the
    // user cancelled it.
    std::optional<std::vector<ViewContext::SharedColumn>> smooth(const std::vector<std::ptrdiff_t> &columns);
    // Tells the user why a column could not be drawn and ends the construction.
    void failWith(const SmoothedColumn &failed);
    // What the axis names add to a column's name: "-LSM", "-Spline", "-SG 51;3", ...
    static QString portraitSuffix(const SmoothedColumn &curve);
    // Draws the curves at once or, with "Animate" ticked, starts their animation.
    void draw(PortraitCurves curves, bool spline);

    // The tab's portrait is no longer shown, so a project no longer saves it.
    virtual void forgetPortrait() = 0;

    // One animation step; pause or resume; abort, which empties the portrait;
    // finish, which draws the rest at once.
    void step();
    void pauseOrResume();
    void abortConstruction();
    void finishAnimation();

    ViewContext &m_context;
    SystemState &m_state;
    SmoothingControls *m_smoothing = nullptr;

private:
    void endConstruction();

    PortraitCharts *m_charts = nullptr;
    AnimationControls m_controls;
    QPushButton *m_finish = nullptr; // beside the speed read-out, named "Finish" + the Construct button's name
    AnimationDriver *m_driver = nullptr;
};
