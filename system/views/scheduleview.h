#pragma once
#include "graphview.h"
#include "projectfile.h"
#include "viewcontext.h"

#include <QTimer>
#include <array>

class AnimationDriver;
class ChartZoom;
class GraphLegend;
class QCheckBox;
class QComboBox;
class PyramidGraph;
class QCPItemStraightLine;
class QCustomPlot;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class Ribbon3DLayer;
class SmoothingControls;
class UpDown;

// The "Schedule" tab: columns against time, up to six graphs on Chart1,
// drawn at once or animated, with Undo, Redo and Clear.
class ScheduleView : public GraphView
{
    Q_OBJECT
public:
    explicit ScheduleView(ViewContext &context, QWidget *parent = nullptr);

    QPushButton *constructButton() const override { return m_consGraph; }
    void fillColumnLists(const QStringList &names) override;
    void clearColumnLists() override;
    void layoutForTab(QSize tab) override;
    void abortAnimation() override;
    QList<QCustomPlot *> pageCharts() const override { return {m_chart}; }
    std::vector<ExportColumn> shownCurves() const override;

    void consGraphClick();
    // One tick of the animation: a point, or a spline interval.
    void Timer1Timer();
    void UndoActionExecute();
    void RedoActionExecute();
    void ClearActionExecute();
    void AbortActionExecute();
    void SSActionExecute();

    // Sets the controls as a project record says and constructs, drawn at
    // once. The degree arrows and their label take the record's degree for
    // every smoothing (clamped to 1 ... 10), so a save writes it back.
    void replayRecord(const ScheduleRecord &record);

    // Look settings switched by the Options window.
    void setLegendVisible(bool visible);
    void setFatLines(bool fat);
    void set3D(bool on);

    bool isAnimating() const override;
    QCustomPlot *chart() const { return m_chart; }
    PyramidGraph *series(int slot) const { return m_series[size_t(slot)]; }
    GraphLegend &legend() const { return *m_legend; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void connectControls();
    // Gives back what a construction took, when it fails or its animation ends.
    void endConstruction();
    // What a graph added to the chart makes available.
    void graphAdded();
    // Shows the constructed column's values or derivative in the next slot,
    // at once or animated from none.
    void graph(const QString &columnName, const ViewContext::SharedColumn &column, bool derivative);
    // Point i of a curve is drawn at i / keyDivisorOf.
    static double keyDivisorOf(const SmoothedColumn &curve);
    void clearSlot(int slot);
    void removeLastLogRecord();
    void requestReplot();
    void CheckBox1Click();
    void Chart1Zoom();
    void Chart1UndoZoom();

    ViewContext &m_context;
    SystemState &m_state;

    QComboBox *m_ComboBox1 = nullptr;
    QRadioButton *m_RadioButton1 = nullptr; // LSM
    QRadioButton *m_RadioButton2 = nullptr; // Spline
    QRadioButton *m_RadioButton3 = nullptr; // No
    QCheckBox *m_CheckBox5 = nullptr;       // Derivative
    UpDown *m_UpDown2 = nullptr;
    QLabel *m_Label11 = nullptr;
    SmoothingControls *m_smoothing = nullptr;
    QCheckBox *m_CheckBox1 = nullptr;       // Animate:
    QSlider *m_TrackBar1 = nullptr;
    QLabel *m_Label12 = nullptr;
    QProgressBar *m_ProgressBar1 = nullptr;
    QPushButton *m_finish = nullptr;        // draws the rest of the animation at once
    QPushButton *m_consGraph = nullptr;
    QGroupBox *m_GroupBox2 = nullptr;
    QGroupBox *m_GroupBox3 = nullptr;
    QLabel *m_Label4 = nullptr;
    QLabel *m_Label5 = nullptr;
    QCustomPlot *m_chart = nullptr;
    QCPItemStraightLine *m_zeroLine = nullptr;
    ChartZoom *m_zoom = nullptr;
    Ribbon3DLayer *m_ribbons = nullptr; // the chart's 3D look
    QMenu *m_popup = nullptr;
    GraphLegend *m_legend = nullptr; // the legend of the slots in use, the axes' units, the read-out
    std::array<PyramidGraph *, kScheduleSlots> m_series{};

    AnimationDriver *m_Timer1 = nullptr;
    QTimer m_replotTimer;
    bool m_animationLogged = false;
};
