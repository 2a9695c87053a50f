#pragma once
#include "graphunits.h"
#include "graphview.h"
#include "viewcontext.h"

#include <QTimer>
#include <array>
#include <vector>

class AnimationDriver;
class ChartZoom;
struct ReadoutLine;
class QComboBox;
class QCustomPlot;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class PyramidGraph;
class SmoothingControls;
class UpDown;

// The "5 Schedules" tab: up to five columns, one per stacked chart, smoothed
// alike, each scaled between its own extremes, animated together with one
// time read-out. Curves of different lengths each get their whole curve; the
// run lasts as long as the longest.
class FiveSchedulesView : public GraphView
{
    Q_OBJECT
public:
    static constexpr size_t kCharts = 5;

    explicit FiveSchedulesView(ViewContext &context, QWidget *parent = nullptr);

    QPushButton *constructButton() const override { return m_Button9; }
    void fillColumnLists(const QStringList &names) override;
    void clearColumnLists() override;
    void layoutForTab(QSize tab) override;
    void abortAnimation() override;
    QList<QCustomPlot *> pageCharts() const override { return {m_charts.begin(), m_charts.end()}; }
    std::vector<ExportColumn> shownCurves() const override;

    void Button9Click();  // Construct: always animates
    void Timer4Timer();   // one tick without spline: one point per chart
    void Timer5Timer();   // one tick with spline: one interval (50 points) per chart
    void Button10Click(); // Stop / resume
    void Button11Click(); // Abort

    // Look settings switched by the Options window.
    void setFatLines(bool fat);
    // Room for the name and maximum labels beside the charts: the charts
    // start at 204 pixels, or at 139 and cover the labels.
    void setPropertiesShown(bool shown);
    void setTimeShown(bool shown);

    bool isAnimating() const override;
    QCustomPlot *chart(size_t k) const { return m_charts[k]; }
    PyramidGraph *series(size_t k) const { return m_series[k]; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectControls();
    // Builds the chosen columns' curves with the chosen smoothing and starts
    // their run; false, with the message shown, when a column fails.
    bool graphspostr(const std::array<int, kCharts> &items);
    // Shows points 0 ... to-1 of every curve, as far as each reaches.
    void addPoints(size_t to);
    // Ends a run and gives back the controls.
    void t45e();
    // Empties the ten name and maximum labels.
    void g5abort();
    // The click on either label of chart k.
    void labelClick(size_t k);
    void requestReplot();
    void replotNow();
    // Labels chart k's axes in its curve's units and its samples; gives it
    // its zoom and read-out the first time.
    void showScales(size_t k);
    // Every curve's sample and value at key, for the read-out of any chart.
    QList<ReadoutLine> readout(double key) const;
    void setListsAndChoicesEnabled(bool enabled);
    AnimationDriver &runningDriver() const;

    ViewContext &m_context;
    SystemState &m_state;

    std::array<QComboBox *, kCharts> m_columnLists{};
    std::array<QCustomPlot *, kCharts> m_charts{};
    std::array<PyramidGraph *, kCharts> m_series{};
    std::array<ChartZoom *, kCharts> m_zooms{};
    QMenu *m_popup = nullptr; // the charts' pop-up
    std::array<GraphUnits, kCharts> m_units; // how each chart's points stand for its column
    std::array<QLabel *, kCharts> m_nameLabels{};
    std::array<QLabel *, kCharts> m_maxLabels{};
    QRadioButton *m_RadioButton8 = nullptr;  // No
    QRadioButton *m_RadioButton9 = nullptr;  // LSM
    QRadioButton *m_RadioButton10 = nullptr; // Spline
    UpDown *m_UpDown4 = nullptr;
    QLabel *m_Label17 = nullptr;             // "LSM degree"
    QLabel *m_Label19 = nullptr;             // the degree
    SmoothingControls *m_smoothing = nullptr;
    QSlider *m_TrackBar4 = nullptr;
    QLabel *m_Label21 = nullptr;             // speed
    QProgressBar *m_ProgressBar4 = nullptr;
    QPushButton *m_Button9 = nullptr;        // Construct
    QPushButton *m_Button10 = nullptr;       // Stop
    QPushButton *m_Button11 = nullptr;       // Abort
    QPushButton *m_finish = nullptr;         // draws the rest of the run at once
    QLabel *m_Label20 = nullptr;             // time read-out

    std::array<AnimationDriver *, 2> m_drivers{}; // Timer4, Timer5
    QTimer m_replotTimer;
    bool m_FiveSplineMode = false; // the run uses Timer5
};
