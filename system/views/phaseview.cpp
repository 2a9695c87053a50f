#include "phaseview.h"

#include "animationbeat.h"
#include "columnextract.h"
#include "columnlist.h"
#include "dialogs.h"
#include "numberformat.h"
#include "pausecaption.h"
#include "portraitcharts.h"
#include "trajectorycurve.h"
#include "tvl.h"
#include "updown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <climits>
#include <qcustomplot.h>

namespace {

constexpr int kChartLeft = 139;
const QColor kMaroon(128, 0, 0);

PortraitNames phaseNames()
{
    PortraitNames names;
    names.chart = QStringLiteral("Chart2");
    names.series = QStringLiteral("Series6");
    names.timeChart = QStringLiteral("Chart9");
    names.redSeries = QStringLiteral("LineSeries32");
    names.blueSeries = QStringLiteral("LineSeries36");
    names.verticalName = QStringLiteral("Label1");
    names.horizontalName = QStringLiteral("Label2");
    names.redLegend = QStringLiteral("Label32");
    names.blueLegend = QStringLiteral("Label33");
    names.properties = QStringLiteral("GroupBox10");
    names.fatPortrait = QStringLiteral("CheckBox4");
    names.fatRed = QStringLiteral("CheckBox6");
    names.fatBlue = QStringLiteral("CheckBox7");
    return names;
}

int progressValue(size_t value)
{
    return int(std::min<size_t>(value, INT_MAX));
}

} // namespace

PhaseView::PhaseView(ViewContext &context, QWidget *parent)
    : GraphView(parent)
    , m_context(context)
    , m_state(context.state)
    , m_lock(context, *this)
{
    setObjectName(QStringLiteral("TabSheet3"));
    buildControls();
    connectControls();
}

void PhaseView::buildControls()
{
    m_ComboBox2 = new QComboBox(this);
    m_ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    setUpColumnList(m_ComboBox2);
    m_ComboBox2->setGeometry(4, 6, 130, 22);

    auto *smoothing = new QGroupBox(QStringLiteral("Smoothing"), this);
    smoothing->setObjectName(QStringLiteral("GroupBox6"));
    smoothing->setGeometry(4, 32, 130, 58);
    m_RadioButton4 = new QRadioButton(QStringLiteral("LSM"), smoothing);
    m_RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    m_RadioButton4->setGeometry(8, 18, 110, 17);
    m_RadioButton4->setChecked(true);
    m_RadioButton5 = new QRadioButton(QStringLiteral("Spline"), smoothing);
    m_RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
    m_RadioButton5->setGeometry(8, 36, 110, 17);

    // The lower part (speed and progress) shows only while "Animate:" is ticked.
    m_GroupBox1 = new QGroupBox(this);
    m_GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    m_GroupBox1->setGeometry(4, 94, 130, 94);
    m_Button5 = new QPushButton(QStringLiteral("Construct"), m_GroupBox1);
    m_Button5->setObjectName(QStringLiteral("Button5"));
    m_Button5->setGeometry(5, 5, 120, 24);
    m_Button5->setEnabled(false);
    m_Button4 = new QPushButton(QStringLiteral("Abort"), m_GroupBox1);
    m_Button4->setObjectName(QStringLiteral("Button4"));
    m_Button4->setGeometry(5, 31, 59, 22);
    m_Button4->setEnabled(false);
    m_Button3 = new QPushButton(QStringLiteral("Stop"), m_GroupBox1);
    m_Button3->setObjectName(QStringLiteral("Button3"));
    m_Button3->setGeometry(66, 31, 59, 22);
    m_Button3->setEnabled(false);
    m_Label3 = new QLabel(QStringLiteral("LSM degree"), m_GroupBox1);
    m_Label3->setObjectName(QStringLiteral("Label3"));
    m_Label3->setGeometry(6, 55, 72, 18);
    m_Label13 = new QLabel(QStringLiteral("7"), m_GroupBox1);
    m_Label13->setObjectName(QStringLiteral("Label13"));
    m_Label13->setGeometry(80, 55, 22, 18);
    m_Label13->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_UpDown3 = new UpDown(1, 10, 7, m_GroupBox1);
    m_UpDown3->setObjectName(QStringLiteral("UpDown3"));
    m_UpDown3->move(106, 53);
    m_CheckBox2 = new QCheckBox(QStringLiteral("Animate:"), m_GroupBox1);
    m_CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    m_CheckBox2->setGeometry(6, 74, 118, 18);
    m_Label14 = new QLabel(QStringLiteral("50 ms/p"), m_GroupBox1);
    m_Label14->setObjectName(QStringLiteral("Label14"));
    m_Label14->setGeometry(6, 94, 120, 16);
    m_TrackBar2 = new QSlider(Qt::Horizontal, m_GroupBox1);
    m_TrackBar2->setObjectName(QStringLiteral("TrackBar2"));
    m_TrackBar2->setRange(1, 100);
    m_TrackBar2->setValue(50);
    m_TrackBar2->setTickPosition(QSlider::NoTicks);
    m_TrackBar2->setGeometry(5, 109, 120, 18);
    m_ProgressBar2 = new QProgressBar(m_GroupBox1);
    m_ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    m_ProgressBar2->setGeometry(5, 128, 120, 10);
    m_ProgressBar2->setTextVisible(false);
    m_ProgressBar2->setValue(0);

    m_charts = new PortraitCharts(this, phaseNames(), kMaroon);
    m_Timer2.setObjectName(QStringLiteral("Timer2"));
    m_Timer2.setParent(this); // found by its name, like the controls
}

void PhaseView::connectControls()
{
    connect(m_Button5, &QPushButton::clicked, this, &PhaseView::Button5Click);
    connect(m_Button4, &QPushButton::clicked, this, &PhaseView::Button4Click);
    connect(m_Button3, &QPushButton::clicked, this, &PhaseView::Button3Click);
    connect(&m_Timer2, &QTimer::timeout, this, &PhaseView::Timer2Timer);
    connect(m_TrackBar2, &QSlider::valueChanged, this, [this](int position) {
        m_Timer2.setInterval(position);
        m_Label14->setText(QStringLiteral("%1 ms/p").arg(position));
    });
    connect(m_UpDown3, &UpDown::arrowPressed, this,
            [this] { m_Label13->setText(QString::number(m_UpDown3->position())); });
    // Checking a choice from code (a project replay) runs its handler too.
    for (QRadioButton *choice : {m_RadioButton4, m_RadioButton5}) {
        connect(choice, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                applySmoothingChoice();
        });
    }
    connect(m_CheckBox2, &QCheckBox::toggled, this,
            [this](bool ticked) { m_GroupBox1->resize(m_GroupBox1->width(), ticked ? 142 : 94); });
    connect(m_charts, &PortraitCharts::fatPortraitBoxToggled, this, &PhaseView::fatPortraitBoxToggled);
}

bool PhaseView::lsmChosen() const
{
    return m_RadioButton4->isChecked();
}

void PhaseView::applySmoothingChoice()
{
    const bool lsm = lsmChosen();
    m_UpDown3->setEnabled(lsm);
    for (QLabel *label : {m_Label3, m_Label13}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, lsm ? QColor(0, 0, 0) : QColor(128, 128, 128));
        label->setPalette(palette);
    }
}

TrajectoryCurve *PhaseView::trajectory() const
{
    return m_charts->trajectory();
}

void PhaseView::fillColumnLists(const QStringList &names)
{
    m_ComboBox2->addItems(names);
    m_ComboBox2->setCurrentIndex(0);
}

void PhaseView::clearColumnLists()
{
    m_ComboBox2->clear();
}

void PhaseView::layoutForTab(QSize tab)
{
    m_charts->layout(tab, kChartLeft);
}

void PhaseView::resizeEvent(QResizeEvent *event)
{
    GraphView::resizeEvent(event);
    layoutForTab(size());
}

void PhaseView::Button5Click()
{
    if (m_animating)
        return;
    const int column = chosenItem(m_ComboBox2);
    if (column < 0)
        return; // the typed text names no column: there is nothing to build
    m_charts->undoZoom();
    m_Timer2.setInterval(m_TrackBar2->value());

    m_context.setLanguageGroupEnabled(false);
    ColumnExtraction extraction = CM(m_context.table(), column);
    if (extraction.status != ColumnExtraction::Status::Ok) {
        if (extraction.status == ColumnExtraction::Status::NoNumbers)
            m_context.dialogs.message(m_context.window, extraction.message);
        else if (extraction.status == ColumnExtraction::Status::NotANumber)
            m_context.dialogs.error(m_context.window, extraction.message);
        endConstruction();
        return;
    }
    m_RadioButton4->setEnabled(false);
    m_RadioButton5->setEnabled(false);

    const bool lsm = lsmChosen();
    const std::span<const double> samples(extraction.samples);
    PortraitCurves curves;
    QString failure;
    size_t splinePoints = 0;
    if (lsm) {
        LsmResult fit = mnk(samples, size_t(m_UpDown3->position()));
        failure = fit.error;
        curves.x = std::move(fit.LsmValues);
        curves.y = std::move(fit.LsmDerivative);
        curves.xMaxAbs = fit.LsmMaxAbs;
        curves.yMaxAbs = fit.LsmDerivMaxAbs;
    } else {
        SplineResult fit = spline(samples);
        failure = fit.error;
        splinePoints = fit.SplinePointCount;
        curves.x = std::move(fit.SplineValues);
        curves.y = std::move(fit.SplineDerivative);
        curves.xMaxAbs = fit.SplineMaxAbs;
        curves.yMaxAbs = fit.SplineDerivMaxAbs;
    }
    if (!failure.isEmpty()) {
        m_context.dialogs.message(m_context.window, failure);
        endConstruction();
        return;
    }
    curves.xMax = tvl::Maxm(curves.x.data(), curves.x.size());
    curves.xMin = tvl::Mina(curves.x.data(), curves.x.size());
    curves.yMax = tvl::Maxm(curves.y.data(), curves.y.size());
    curves.yMin = tvl::Mina(curves.y.data(), curves.y.size());

    const size_t n = samples.size();
    const double rawMax = tvl::Maxm(samples.data(), n);
    m_state.Samples = std::move(extraction.samples);
    m_state.SampleCount = n;
    m_state.SamplesMaxAbs = extraction.maxAbs;
    m_ProgressBar2->setMaximum(progressValue(lsm ? n : splinePoints));

    QString title = m_ComboBox2->itemText(column);
    m_charts->setLegends(title + QStringLiteral(" max= ") + numberformat::format(rawMax),
                         QStringLiteral("d(") + title + QStringLiteral(")"));
    title += lsm ? QStringLiteral("-LSM") : QStringLiteral("-Spline");
    m_charts->setAxisNames(QStringLiteral("d(") + title + QStringLiteral(")"), title);
    trajectory()->setName(title);
    m_charts->start(std::move(curves), double(lsm ? n : splinePoints));

    if (m_CheckBox2->isChecked()) {
        m_state.PointIndex = 0;
        m_lock.engage();
        m_UpDown3->setEnabled(false);
        m_CheckBox2->setEnabled(false);
        m_Button3->setEnabled(true);
        m_Button4->setEnabled(true);
        if (!lsm)
            m_state.SampleCount = splinePoints;
        m_animating = true;
        m_animatingSpline = !lsm;
        m_Timer2.start();
    } else {
        m_charts->plot(0, m_charts->pointCount());
        m_charts->requestReplot();
        endConstruction();
    }

    m_state.PhaseBuilt = true;
    m_state.PhaseColumn = size_t(column);
    m_state.PhaseSmoothing = lsm ? 1 : 2;
    m_state.PhaseDegree = m_Label13->text().toInt();
    m_context.actions.SaveProjectAction->setEnabled(true);
}

void PhaseView::Timer2Timer()
{
    if (!m_animating)
        return;
    setTickInterval(m_Timer2, m_TrackBar2->value());
    size_t &index = m_state.PointIndex;
    const size_t count = m_charts->pointCount();
    bool last;
    if (m_animatingSpline) {
        const size_t end = std::min(index + kSplinePointsPerInterval, count);
        m_charts->plot(index, end);
        index = end;
        last = index >= count;
    } else {
        m_charts->plot(index, index + 1);
        last = index + 1 >= count;
    }
    m_ProgressBar2->setValue(progressValue(index));
    m_charts->requestReplot();
    if (last) {
        m_animating = false;
        m_Timer2.stop();
        endConstruction();
    }
    if (!m_animatingSpline)
        ++index;
}

void PhaseView::endConstruction()
{
    m_lock.release();
    m_Button3->setEnabled(false);
    m_Button4->setEnabled(false);
    m_CheckBox2->setEnabled(true);
    m_UpDown3->setEnabled(lsmChosen());
    m_ProgressBar2->setValue(0);
    m_RadioButton4->setEnabled(true);
    m_RadioButton5->setEnabled(true);
}

void PhaseView::Button3Click()
{
    if (!m_animating)
        return;
    if (m_Timer2.isActive())
        m_Timer2.stop();
    else
        m_Timer2.start();
    m_Button3->setText(toggledPauseCaption(m_Button3->text()));
}

void PhaseView::Button4Click()
{
    if (!m_animating)
        return;
    m_animating = false;
    m_Timer2.stop();
    m_charts->clearSeries();
    trajectory()->setName(QStringLiteral(" "));
    m_charts->setAxisNames(QString(), QString());
    m_charts->setLegends(QString(), QString());
    m_Button3->setText(runningPauseCaption(m_Button3->text()));
    endConstruction();
}

void PhaseView::abortAnimation()
{
    Button4Click();
}

void PhaseView::clearPortrait()
{
    abortAnimation();
    m_charts->clearPortrait();
    trajectory()->setName(QStringLiteral(" "));
    m_charts->setAxisNames(QString(), QString());
}

void PhaseView::setLegendVisible(bool visible)
{
    m_charts->setLegendVisible(visible);
}

void PhaseView::setFatPortrait(bool fat)
{
    m_charts->setFatPortrait(fat);
}

void PhaseView::setFatRedSchedule(bool fat)
{
    m_charts->setFatRedSchedule(fat);
}

void PhaseView::setFatBlueSchedule(bool fat)
{
    m_charts->setFatBlueSchedule(fat);
}

void PhaseView::setTimeChartVisible(bool visible)
{
    m_charts->setTimeChartVisible(visible);
    layoutForTab(size());
}

void PhaseView::setFatPortraitBox(bool fat)
{
    m_charts->setFatPortraitBox(fat);
}
