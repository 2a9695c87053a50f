#include "scheduleview.h"

#include "chartstyle.h"
#include "chartzoom.h"
#include "columnextract.h"
#include "dialogs.h"
#include "numberformat.h"
#include "pausecaption.h"
#include "pyramidgraph.h"
#include "ribbon3dlayer.h"
#include "tvl.h"
#include "updown.h"
#include "windowlayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <qcustomplot.h>

namespace {

constexpr int kSlots = 6;
constexpr int kReplotIntervalMs = 16; // one replot per screen frame at most

const QColor kSlotColours[kSlots] = {
    QColor(255, 0, 0), QColor(255, 128, 0), QColor(0, 128, 0),
    QColor(0, 0, 0), QColor(0, 0, 255), QColor(255, 0, 255),
};
const char *const kSlotNames[kSlots] = {"Series1", "Series7", "Series2", "Series3", "Series4", "Series5"};

QString secondsText(size_t seconds)
{
    return QStringLiteral("T= %1 s.").arg(seconds);
}

QString tooFewForChartMessage()
{
    return QStringLiteral("Too few numbers in column!");
}

} // namespace

ScheduleView::ScheduleView(ViewContext &context, QWidget *parent)
    : GraphView(parent)
    , m_context(context)
    , m_state(context.state)
{
    setObjectName(QStringLiteral("TabSheet2"));
    buildControls();
    connectControls();
}

void ScheduleView::buildControls()
{
    m_ComboBox1 = new QComboBox(this);
    m_ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    m_ComboBox1->setEditable(true);
    m_ComboBox1->setGeometry(4, 6, 130, 22);

    auto *smoothingGroup = new QGroupBox(QStringLiteral("Smoothing"), this);
    smoothingGroup->setObjectName(QStringLiteral("GroupBox5"));
    smoothingGroup->setGeometry(4, 32, 130, 76);
    m_RadioButton3 = new QRadioButton(QStringLiteral("No"), smoothingGroup);
    m_RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    m_RadioButton3->setGeometry(8, 18, 110, 17);
    m_RadioButton1 = new QRadioButton(QStringLiteral("LSM"), smoothingGroup);
    m_RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    m_RadioButton1->setGeometry(8, 36, 110, 17);
    m_RadioButton1->setChecked(true);
    m_RadioButton2 = new QRadioButton(QStringLiteral("Spline"), smoothingGroup);
    m_RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    m_RadioButton2->setGeometry(8, 54, 110, 17);

    // The lower part (speed and progress) shows only while "Animate:" is ticked.
    m_GroupBox2 = new QGroupBox(this);
    m_GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    m_GroupBox2->setGeometry(4, 112, 130, 102);
    m_consGraph = new QPushButton(QStringLiteral("Construct"), m_GroupBox2);
    m_consGraph->setObjectName(QStringLiteral("consGraph"));
    m_consGraph->setGeometry(5, 8, 72, 24);
    m_consGraph->setEnabled(false);
    auto *clear = new QPushButton(m_GroupBox2);
    clear->setObjectName(QStringLiteral("BClear"));
    clear->setGeometry(79, 8, 46, 24);
    m_CheckBox5 = new QCheckBox(QStringLiteral("Derivative"), m_GroupBox2);
    m_CheckBox5->setObjectName(QStringLiteral("CheckBox5"));
    m_CheckBox5->setGeometry(6, 36, 84, 18);
    m_Label11 = new QLabel(QStringLiteral("7"), m_GroupBox2);
    m_Label11->setObjectName(QStringLiteral("Label11"));
    m_Label11->setGeometry(92, 36, 16, 18);
    m_Label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_UpDown2 = new UpDown(1, 10, 7, m_GroupBox2);
    m_UpDown2->setObjectName(QStringLiteral("UpDown2"));
    m_UpDown2->move(109, 34);
    m_CheckBox1 = new QCheckBox(QStringLiteral("Animate:"), m_GroupBox2);
    m_CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    m_CheckBox1->setGeometry(6, 56, 76, 18);
    m_Label12 = new QLabel(QStringLiteral("50 ms/p"), m_GroupBox2);
    m_Label12->setObjectName(QStringLiteral("Label12"));
    m_Label12->setGeometry(82, 56, 46, 18);
    auto *abort = new QPushButton(m_GroupBox2);
    abort->setObjectName(QStringLiteral("Button1"));
    abort->setGeometry(5, 76, 59, 22);
    auto *startStop = new QPushButton(m_GroupBox2);
    startStop->setObjectName(QStringLiteral("BStartStop"));
    startStop->setGeometry(66, 76, 59, 22);
    m_TrackBar1 = new QSlider(Qt::Horizontal, m_GroupBox2);
    m_TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    m_TrackBar1->setRange(1, 100);
    m_TrackBar1->setValue(50);
    m_TrackBar1->setTickPosition(QSlider::NoTicks);
    m_TrackBar1->setGeometry(5, 104, 120, 20);
    m_ProgressBar1 = new QProgressBar(m_GroupBox2);
    m_ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_ProgressBar1->setGeometry(5, 128, 120, 14);
    m_ProgressBar1->setTextVisible(false);
    m_ProgressBar1->setValue(0);

    // Buttons bound to actions follow their caption and state.
    auto bindButton = [](QPushButton *button, QAction *action) {
        auto sync = [button, action] {
            button->setText(action->text());
            button->setEnabled(action->isEnabled());
        };
        sync();
        connect(action, &QAction::changed, button, sync);
        connect(button, &QPushButton::clicked, action, [action] { executeAction(action); });
    };
    bindButton(abort, m_context.actions.AbortAction);
    bindButton(startStop, m_context.actions.SSAction);
    bindButton(clear, m_context.actions.ClearAction);

    m_GroupBox3 = new QGroupBox(QStringLiteral("Schedule info"), this);
    m_GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    m_GroupBox3->setGeometry(4, 218, 130, 74);
    m_Label4 = new QLabel(m_GroupBox3);
    m_Label4->setObjectName(QStringLiteral("Label4"));
    m_Label4->setGeometry(6, 18, 120, 32);
    m_Label4->setWordWrap(true);
    m_Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_Label5 = new QLabel(m_GroupBox3);
    m_Label5->setObjectName(QStringLiteral("Label5"));
    m_Label5->setGeometry(6, 52, 120, 18);

    m_chart = makeChart(this, QStringLiteral("Chart1"));
    m_chart->move(138, 0);
    // The bottom axis is the zero line at mid height; the frame carries no ticks.
    m_chart->xAxis->setRange(0, 1);
    m_chart->xAxis->setTicks(false);
    m_chart->xAxis->setTickLabels(false);
    m_chart->xAxis->grid()->setVisible(false);
    m_chart->xAxis2->setVisible(true);
    m_chart->xAxis2->setTicks(false);
    m_chart->xAxis2->setTickLabels(false);
    m_chart->yAxis2->setVisible(true);
    m_chart->yAxis2->setTicks(false);
    m_chart->yAxis2->setTickLabels(false);
    m_chart->yAxis->setRange(-1.01, 1.01);
    QFont italic = m_chart->yAxis->tickLabelFont();
    italic.setItalic(true);
    m_chart->yAxis->setTickLabelFont(italic);
    m_chart->yAxis->grid()->setPen(QPen(QColor(160, 160, 160), 0, Qt::DashLine));
    m_zeroLine = new QCPItemStraightLine(m_chart);
    m_zeroLine->point1->setCoords(0, 0);
    m_zeroLine->point2->setCoords(1, 0);
    m_zeroLine->setPen(QPen(Qt::black));
    m_chart->legend->setVisible(true);
    m_chart->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    for (int slot = 0; slot < kSlots; ++slot) {
        auto *series = new PyramidGraph(m_chart->xAxis, m_chart->yAxis);
        series->setObjectName(QLatin1String(kSlotNames[slot]));
        series->setPen(QPen(kSlotColours[slot], 1));
        series->setName(QStringLiteral(" "));
        series->setLineStyle(QCPGraph::lsLine);
        m_series[size_t(slot)] = series;
    }
    m_zoom = new ChartZoom(m_chart);
    m_ribbons = new Ribbon3DLayer(m_chart, {m_series.begin(), m_series.end()});

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    m_popup->addAction(m_context.actions.UndoAction);
    m_popup->addAction(m_context.actions.RedoAction);
    m_popup->addAction(m_context.actions.ClearAction);
    m_popup->addAction(m_context.actions.AbortAction);
    m_popup->addAction(m_context.actions.SSAction);
    m_chart->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_chart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_popup->popup(m_chart->mapToGlobal(pos)); });

    m_Timer1.setObjectName(QStringLiteral("Timer1"));
    m_replotTimer.setSingleShot(true);
    m_replotTimer.setInterval(kReplotIntervalMs);
}

void ScheduleView::connectControls()
{
    MainActions &a = m_context.actions;
    connect(m_consGraph, &QPushButton::clicked, this, &ScheduleView::consGraphClick);
    connect(&m_Timer1, &QTimer::timeout, this, [this] {
        for (size_t ticks = m_beat.takeDueTicks(); ticks > 0 && m_animating; --ticks)
            Timer1Timer();
    });
    connect(&m_replotTimer, &QTimer::timeout, this, [this] { m_chart->replot(); });
    connect(a.UndoAction, &QAction::triggered, this, &ScheduleView::UndoActionExecute);
    connect(a.RedoAction, &QAction::triggered, this, &ScheduleView::RedoActionExecute);
    connect(a.ClearAction, &QAction::triggered, this, &ScheduleView::ClearActionExecute);
    connect(a.AbortAction, &QAction::triggered, this, &ScheduleView::AbortActionExecute);
    connect(a.SSAction, &QAction::triggered, this, &ScheduleView::SSActionExecute);
    connect(m_TrackBar1, &QSlider::valueChanged, this, [this](int position) {
        m_Timer1.setInterval(position);
        m_beat.restart(position);
        m_Label12->setText(QStringLiteral("%1 ms/p").arg(position));
    });
    connect(m_UpDown2, &UpDown::arrowPressed, this,
            [this] { m_Label11->setText(QString::number(m_UpDown2->position())); });
    // Checking a choice from code (Redo, a project replay) runs its handler too.
    for (QRadioButton *choice : {m_RadioButton1, m_RadioButton2, m_RadioButton3}) {
        connect(choice, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                applySmoothingChoice();
        });
    }
    connect(m_CheckBox1, &QCheckBox::toggled, this, &ScheduleView::CheckBox1Click);
    connect(m_zoom, &ChartZoom::zoomed, this, &ScheduleView::Chart1Zoom);
    connect(m_zoom, &ChartZoom::zoomUndone, this, &ScheduleView::Chart1UndoZoom);
}

ScheduleView::Smoothing ScheduleView::smoothing() const
{
    if (m_RadioButton1->isChecked())
        return Smoothing::Lsm;
    if (m_RadioButton2->isChecked())
        return Smoothing::Spline;
    return Smoothing::No;
}

void ScheduleView::applySmoothingChoice()
{
    const Smoothing choice = smoothing();
    m_CheckBox5->setEnabled(choice != Smoothing::No);
    if (choice == Smoothing::No)
        m_CheckBox5->setChecked(false);
    m_UpDown2->setEnabled(choice == Smoothing::Lsm);
    QPalette palette = m_Label11->palette();
    palette.setColor(QPalette::WindowText, choice == Smoothing::Lsm ? QColor(0, 0, 0) : QColor(128, 128, 128));
    m_Label11->setPalette(palette);
}

void ScheduleView::CheckBox1Click()
{
    const bool ticked = m_CheckBox1->isChecked();
    m_GroupBox2->resize(m_GroupBox2->width(), ticked ? 149 : 102);
    m_GroupBox3->move(m_GroupBox3->x(), m_GroupBox3->y() + (ticked ? 48 : -48));
}

void ScheduleView::Chart1Zoom()
{
    m_zeroLine->setVisible(false);
}

void ScheduleView::Chart1UndoZoom()
{
    m_zeroLine->setVisible(true);
}

void ScheduleView::fillColumnLists(const QStringList &names)
{
    m_ComboBox1->addItems(names);
    m_ComboBox1->setCurrentIndex(0);
}

void ScheduleView::clearColumnLists()
{
    m_ComboBox1->clear();
}

void ScheduleView::layoutForTab(QSize tab)
{
    m_chart->resize(scheduleLayout(tab).chart);
}

void ScheduleView::resizeEvent(QResizeEvent *event)
{
    GraphView::resizeEvent(event);
    layoutForTab(size());
}

void ScheduleView::restoreSmoothingControls()
{
    for (QRadioButton *choice : {m_RadioButton1, m_RadioButton2, m_RadioButton3})
        choice->setEnabled(true);
    m_UpDown2->setEnabled(smoothing() == Smoothing::Lsm);
    m_CheckBox5->setEnabled(smoothing() != Smoothing::No);
}

void ScheduleView::restoreAfterFailure()
{
    m_context.setLanguageGroupEnabled(true);
    m_context.actions.ClearAction->setEnabled(true);
    restoreSmoothingControls();
}

void ScheduleView::consGraphClick()
{
    // A request while the chart is full (Redo, a replay) is not carried out.
    if (m_state.SeriesSlot >= kSlots || m_animating)
        return;
    m_zoom->undoZoom();
    m_Timer1.setInterval(m_TrackBar1->value());
    m_context.actions.ClearAction->setEnabled(false);
    m_UpDown2->setEnabled(false);
    for (QRadioButton *choice : {m_RadioButton1, m_RadioButton2, m_RadioButton3})
        choice->setEnabled(false);
    m_CheckBox5->setEnabled(false);

    m_context.setLanguageGroupEnabled(false);
    const std::ptrdiff_t column = m_ComboBox1->currentIndex();
    ColumnExtraction extraction = CM(m_context.table(), column);
    if (extraction.status != ColumnExtraction::Status::Ok) {
        if (extraction.status == ColumnExtraction::Status::NoNumbers)
            m_context.dialogs.message(m_context.window, extraction.message);
        else if (extraction.status == ColumnExtraction::Status::NotANumber)
            m_context.dialogs.error(m_context.window, extraction.message);
        restoreAfterFailure();
        return;
    }

    const Smoothing choice = smoothing();
    const std::span<const double> samples(extraction.samples);
    QString failure;
    if (choice == Smoothing::No && samples.size() < 2) {
        failure = tooFewForChartMessage();
    } else if (choice == Smoothing::Lsm) {
        // Refilled in place: a long column's arrays are allocated once, not
        // per construction. The drawn graphs hold their own points.
        mnk(samples, size_t(m_UpDown2->position()), m_state.Lsm);
        failure = m_state.Lsm.error;
    } else if (choice == Smoothing::Spline) {
        spline(samples, m_state.Spline);
        failure = m_state.Spline.error;
    }
    if (!failure.isEmpty()) {
        m_context.dialogs.message(m_context.window, failure);
        restoreAfterFailure();
        return;
    }

    m_state.Samples = std::move(extraction.samples);
    m_state.SampleCount = m_state.Samples.size();
    m_state.SamplesMaxAbs = extraction.maxAbs;
    const size_t n = m_state.SampleCount;
    m_ProgressBar1->setMaximum(int(std::min<size_t>(n, INT_MAX)));
    m_Label5->setText(secondsText((n - 1) / 2));
    const QString name = m_ComboBox1->currentText();
    m_Label4->setText(name + QStringLiteral(" max= ")
                      + numberformat::format(tvl::Maxm(m_state.Samples.data(), n)));

    m_state.LastColumn = size_t(column);
    m_state.LastDegree = m_UpDown2->position();
    m_state.LastSmoothing = choice == Smoothing::Lsm ? 1 : choice == Smoothing::Spline ? 2 : 3;
    m_state.LastDerivative = m_CheckBox5->isChecked();

    graph(name);

    m_animationLogged = false;
    if (m_state.DataLoaded) {
        const char *code = choice == Smoothing::No ? "1" : choice == Smoothing::Lsm ? "2" : "3";
        m_state.ProjectLog << QString::number(column) << QLatin1String(code)
                           << QLatin1String(m_CheckBox5->isChecked() ? "1" : "0")
                           << QString::number(m_UpDown2->position());
        m_animationLogged = m_animating;
    }
    m_context.actions.SaveProjectAction->setEnabled(true);
    if (!m_animating)
        m_context.actions.UndoAction->setEnabled(true);
}

ScheduleView::Curve ScheduleView::currentCurve() const
{
    Curve curve;
    const bool derivative = m_CheckBox5->isChecked();
    switch (smoothing()) {
    case Smoothing::No:
        curve = {m_state.Samples.data(), m_state.SamplesMaxAbs, m_state.Samples.size(), 0.0};
        break;
    case Smoothing::Lsm: {
        const LsmResult &fit = m_state.Lsm;
        curve = derivative ? Curve{fit.LsmDerivative.data(), fit.LsmDerivMaxAbs, fit.LsmDerivative.size(), 0.0}
                           : Curve{fit.LsmValues.data(), fit.LsmMaxAbs, fit.LsmValues.size(), 0.0};
        break;
    }
    case Smoothing::Spline: {
        const SplineResult &fit = m_state.Spline;
        curve = derivative ? Curve{fit.SplineDerivative.data(), fit.SplineDerivMaxAbs, fit.SplinePointCount, 0.0}
                           : Curve{fit.SplineValues.data(), fit.SplineMaxAbs, fit.SplinePointCount, 0.0};
        // Spline point p is drawn at p / SplinePointCount: from 0 to one sub-step short of 1.
        curve.xDivisor = double(fit.SplinePointCount);
        return curve;
    }
    }
    curve.xDivisor = double(curve.count - 1);
    return curve;
}

void ScheduleView::drawPoints(size_t from, size_t to)
{
    QVector<QCPGraphData> points;
    points.reserve(qsizetype(to - from));
    for (size_t i = from; i < to; ++i)
        points.emplace_back(double(i) / m_curve.xDivisor, tvl::Normir(m_curve.y, i, m_curve.scale));
    m_series[size_t(m_state.SeriesSlot)]->appendPoints(std::move(points));
}

void ScheduleView::graph(const QString &columnName)
{
    const Smoothing choice = smoothing();
    QString title = columnName;
    if (choice == Smoothing::Lsm)
        title += QStringLiteral("-L");
    else if (choice == Smoothing::Spline)
        title += QStringLiteral("-S");
    if (m_CheckBox5->isChecked())
        title = QStringLiteral("d(") + title + QStringLiteral(")");
    PyramidGraph *series = m_series[size_t(m_state.SeriesSlot)];
    series->setName(title);
    m_curve = currentCurve();
    m_curveIsSpline = choice == Smoothing::Spline;

    MainActions &a = m_context.actions;
    if (m_CheckBox1->isChecked()) {
        m_state.PointIndex = 0;
        m_animating = true;
        m_consGraph->setEnabled(false);
        m_CheckBox1->setEnabled(false);
        m_context.setOtherConstructButtonsEnabled(this, false);
        a.UndoAction->setEnabled(false);
        a.RedoAction->setEnabled(false);
        a.SSAction->setEnabled(true);
        a.AbortAction->setEnabled(true);
        if (m_curveIsSpline)
            m_state.SampleCount = m_state.Spline.SplinePointCount;
        m_Timer1.start();
        m_beat.restart(m_Timer1.interval());
        return;
    }

    series->clearPoints();
    drawPoints(0, m_curve.count);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
    ++m_state.SeriesSlot;
    if (m_state.SeriesSlot == kSlots) {
        m_consGraph->setEnabled(false);
        a.RedoAction->setEnabled(false);
    }
    a.ClearAction->setEnabled(true);
    m_context.setLanguageGroupEnabled(true);
    restoreSmoothingControls();
}

void ScheduleView::requestReplot()
{
    if (!m_replotTimer.isActive())
        m_replotTimer.start();
}

void ScheduleView::Timer1Timer()
{
    if (!m_animating)
        return;
    setTickInterval(m_Timer1, m_TrackBar1->value());
    size_t &index = m_state.PointIndex;
    m_Label5->setText(secondsText(m_curveIsSpline ? index / 100 : index / 2));
    bool last;
    if (m_curveIsSpline) {
        const size_t end = std::min(index + kSplinePointsPerInterval, m_curve.count);
        drawPoints(index, end);
        index = end;
        last = index >= m_curve.count;
    } else {
        drawPoints(index, index + 1);
        last = index + 1 >= m_curve.count;
    }
    m_ProgressBar1->setValue(m_ProgressBar1->value() + 1);
    requestReplot();
    if (last) {
        ++m_state.SeriesSlot;
        timerend();
        if (m_state.SeriesSlot == kSlots) {
            m_consGraph->setEnabled(false);
            m_context.actions.RedoAction->setEnabled(false);
        }
        return;
    }
    if (!m_curveIsSpline)
        ++index;
}

void ScheduleView::timerend()
{
    MainActions &a = m_context.actions;
    m_Timer1.stop();
    m_animating = false;
    m_replotTimer.stop();
    m_chart->replot(QCustomPlot::rpQueuedReplot);
    m_ProgressBar1->setValue(0);
    m_CheckBox1->setEnabled(true);
    m_CheckBox5->setEnabled(smoothing() != Smoothing::No);
    a.SSAction->setEnabled(false);
    m_consGraph->setEnabled(true);
    m_context.setOtherConstructButtonsEnabled(this, true);
    a.ClearAction->setEnabled(true);
    m_context.setLanguageGroupEnabled(true);
    m_UpDown2->setEnabled(smoothing() == Smoothing::Lsm);
    a.AbortAction->setEnabled(false);
    for (QRadioButton *choice : {m_RadioButton1, m_RadioButton2, m_RadioButton3})
        choice->setEnabled(true);
    a.UndoAction->setEnabled(m_state.SeriesSlot > 0);
    a.RedoAction->setEnabled(m_state.SeriesSlot != kSlots);
}

void ScheduleView::AbortActionExecute()
{
    if (!m_animating)
        return;
    timerend();
    m_Label4->clear();
    m_Label5->clear();
    clearSlot(m_state.SeriesSlot);
    QAction *ss = m_context.actions.SSAction;
    ss->setText(runningPauseCaption(ss->text()));
    // The log holds only the graphs that are shown.
    if (m_animationLogged)
        removeLastLogRecord();
    m_animationLogged = false;
    if (m_state.SeriesSlot == 0) {
        m_context.actions.ClearAction->setEnabled(false);
        m_context.actions.UndoAction->setEnabled(false);
    } else {
        m_context.actions.UndoAction->setEnabled(true);
    }
}

void ScheduleView::abortAnimation()
{
    AbortActionExecute();
}

void ScheduleView::SSActionExecute()
{
    if (!m_animating)
        return;
    if (m_Timer1.isActive()) {
        m_Timer1.stop();
    } else {
        m_Timer1.start();
        m_beat.restart(m_Timer1.interval());
    }
    QAction *ss = m_context.actions.SSAction;
    ss->setText(toggledPauseCaption(ss->text()));
}

void ScheduleView::clearSlot(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    m_series[size_t(slot)]->clearPoints();
    m_series[size_t(slot)]->setName(QStringLiteral(" "));
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void ScheduleView::removeLastLogRecord()
{
    for (int line = 0; line < 4 && !m_state.ProjectLog.isEmpty(); ++line)
        m_state.ProjectLog.removeLast();
}

void ScheduleView::UndoActionExecute()
{
    if (m_state.SeriesSlot == 0 || m_animating)
        return;
    --m_state.SeriesSlot;
    clearSlot(m_state.SeriesSlot);
    removeLastLogRecord();
    m_consGraph->setEnabled(true);
    if (m_state.SeriesSlot == 0) {
        m_context.actions.UndoAction->setEnabled(false);
        m_context.actions.ClearAction->setEnabled(false);
    }
    m_context.actions.RedoAction->setEnabled(true);
}

void ScheduleView::RedoActionExecute()
{
    if (m_animating)
        return;
    m_CheckBox1->setChecked(false);
    switch (m_state.LastSmoothing) {
    case 1:
        m_RadioButton1->setChecked(true);
        break;
    case 2:
        m_RadioButton2->setChecked(true);
        break;
    default:
        m_RadioButton3->setChecked(true);
        break;
    }
    m_CheckBox5->setChecked(m_state.LastDerivative);
    if (m_state.LastColumn < size_t(m_ComboBox1->count()))
        m_ComboBox1->setCurrentIndex(int(m_state.LastColumn));
    m_UpDown2->setPosition(m_state.LastDegree);
    // The label shows the degree the fit is about to use.
    m_Label11->setText(QString::number(m_UpDown2->position()));
    consGraphClick();
    m_context.actions.RedoAction->setEnabled(false);
}

void ScheduleView::replayRecord(const ScheduleRecord &record)
{
    m_CheckBox1->setChecked(false);
    m_CheckBox5->setChecked(false);
    if (record.smoothing == 1) {
        m_RadioButton3->setChecked(true);
    } else if (record.smoothing == 2) {
        m_RadioButton1->setChecked(true);
        m_CheckBox5->setChecked(record.derivative == 1);
    } else if (record.smoothing == 3) {
        m_RadioButton2->setChecked(true);
        m_CheckBox5->setChecked(record.derivative == 1);
    }
    m_UpDown2->setPosition(int(std::clamp<long long>(record.degree, m_UpDown2->minimum(), m_UpDown2->maximum())));
    m_Label11->setText(QString::number(m_UpDown2->position()));
    m_ComboBox1->setCurrentIndex(int(record.column));
    consGraphClick();
}

void ScheduleView::ClearActionExecute()
{
    for (int slot = m_state.SeriesSlot; slot >= 1; --slot)
        clearSlot(slot - 1);
    m_state.SeriesSlot = 0;
    m_consGraph->setEnabled(true);
    MainActions &a = m_context.actions;
    a.ClearAction->setEnabled(false);
    m_state.ProjectLog.clear();
    m_Label4->clear();
    m_Label5->clear();
    a.SaveProjectAction->setEnabled(false);
    a.UndoAction->setEnabled(false);
    a.RedoAction->setEnabled(false);
}

void ScheduleView::setLegendVisible(bool visible)
{
    m_chart->legend->setVisible(visible);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void ScheduleView::setFatLines(bool fat)
{
    for (int slot = 0; slot < kSlots; ++slot)
        m_series[size_t(slot)]->setPen(QPen(kSlotColours[slot], fat ? 2 : 1));
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void ScheduleView::set3D(bool on)
{
    m_ribbons->setEnabled(on);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}
