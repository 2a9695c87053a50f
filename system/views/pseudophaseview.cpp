#include "pseudophaseview.h"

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
const QColor kDarkRed(64, 0, 0);

PortraitNames pseudoPhaseNames()
{
    PortraitNames names;
    names.chart = QStringLiteral("Chart3");
    names.series = QStringLiteral("LineSeries1");
    names.timeChart = QStringLiteral("Chart10");
    names.redSeries = QStringLiteral("LineSeries33");
    names.blueSeries = QStringLiteral("LineSeries34");
    names.verticalName = QStringLiteral("Label22");
    names.horizontalName = QStringLiteral("Label23");
    names.redLegend = QStringLiteral("Label34");
    names.blueLegend = QStringLiteral("Label35");
    names.properties = QStringLiteral("GroupBox11");
    names.fatPortrait = QStringLiteral("CheckBox8");
    names.fatRed = QStringLiteral("CheckBox9");
    names.fatBlue = QStringLiteral("CheckBox10");
    return names;
}

int progressValue(size_t value)
{
    return int(std::min<size_t>(value, INT_MAX));
}

} // namespace

PseudoPhaseView::PseudoPhaseView(ViewContext &context, QWidget *parent)
    : GraphView(parent)
    , m_context(context)
    , m_state(context.state)
    , m_lock(context, *this)
{
    setObjectName(QStringLiteral("TabSheet4"));
    buildControls();
    connectControls();
}

void PseudoPhaseView::buildControls()
{
    auto *xLabel = new QLabel(QStringLiteral("X - "), this);
    xLabel->setObjectName(QStringLiteral("Label9"));
    xLabel->setGeometry(4, 8, 24, 18);
    m_ComboBox3 = new QComboBox(this);
    m_ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    setUpColumnList(m_ComboBox3);
    m_ComboBox3->setGeometry(28, 6, 106, 22);
    auto *yLabel = new QLabel(QStringLiteral("Y - "), this);
    yLabel->setObjectName(QStringLiteral("Label10"));
    yLabel->setGeometry(4, 34, 24, 18);
    m_ComboBox4 = new QComboBox(this);
    m_ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    setUpColumnList(m_ComboBox4);
    m_ComboBox4->setGeometry(28, 32, 106, 22);

    auto *smoothing = new QGroupBox(QStringLiteral("Smoothing"), this);
    smoothing->setObjectName(QStringLiteral("GroupBox7"));
    smoothing->setGeometry(4, 58, 130, 58);
    m_RadioButton6 = new QRadioButton(QStringLiteral("LSM"), smoothing);
    m_RadioButton6->setObjectName(QStringLiteral("RadioButton6"));
    m_RadioButton6->setGeometry(8, 18, 110, 17);
    m_RadioButton6->setChecked(true);
    m_RadioButton7 = new QRadioButton(QStringLiteral("Spline"), smoothing);
    m_RadioButton7->setObjectName(QStringLiteral("RadioButton7"));
    m_RadioButton7->setGeometry(8, 36, 110, 17);

    // The lower part (speed and progress) shows only while "Animate" is ticked.
    m_GroupBox4 = new QGroupBox(this);
    m_GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    m_GroupBox4->setGeometry(4, 120, 130, 93);
    m_Button6 = new QPushButton(QStringLiteral("Construct"), m_GroupBox4);
    m_Button6->setObjectName(QStringLiteral("Button6"));
    m_Button6->setGeometry(5, 5, 120, 24);
    m_Button6->setEnabled(false);
    m_Button7 = new QPushButton(QStringLiteral("Abort"), m_GroupBox4);
    m_Button7->setObjectName(QStringLiteral("Button7"));
    m_Button7->setGeometry(5, 31, 59, 22);
    m_Button7->setEnabled(false);
    m_Button8 = new QPushButton(QStringLiteral("Stop"), m_GroupBox4);
    m_Button8->setObjectName(QStringLiteral("Button8"));
    m_Button8->setGeometry(66, 31, 59, 22);
    m_Button8->setEnabled(false);
    m_Label8 = new QLabel(QStringLiteral("LSM degree"), m_GroupBox4);
    m_Label8->setObjectName(QStringLiteral("Label8"));
    m_Label8->setGeometry(6, 55, 72, 18);
    m_Label15 = new QLabel(QStringLiteral("7"), m_GroupBox4);
    m_Label15->setObjectName(QStringLiteral("Label15"));
    m_Label15->setGeometry(80, 55, 22, 18);
    m_Label15->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_UpDown1 = new UpDown(1, 10, 7, m_GroupBox4);
    m_UpDown1->setObjectName(QStringLiteral("UpDown1"));
    m_UpDown1->move(106, 53);
    m_CheckBox3 = new QCheckBox(QStringLiteral("Animate"), m_GroupBox4);
    m_CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    m_CheckBox3->setGeometry(6, 73, 118, 18);
    m_Label16 = new QLabel(QStringLiteral("50 ms/p"), m_GroupBox4);
    m_Label16->setObjectName(QStringLiteral("Label16"));
    m_Label16->setGeometry(6, 93, 120, 16);
    m_TrackBar3 = new QSlider(Qt::Horizontal, m_GroupBox4);
    m_TrackBar3->setObjectName(QStringLiteral("TrackBar3"));
    m_TrackBar3->setRange(1, 100);
    m_TrackBar3->setValue(50);
    m_TrackBar3->setTickPosition(QSlider::NoTicks);
    m_TrackBar3->setGeometry(5, 107, 120, 18);
    m_ProgressBar3 = new QProgressBar(m_GroupBox4);
    m_ProgressBar3->setObjectName(QStringLiteral("ProgressBar3"));
    m_ProgressBar3->setGeometry(5, 125, 120, 9);
    m_ProgressBar3->setTextVisible(false);
    m_ProgressBar3->setValue(0);

    m_charts = new PortraitCharts(this, pseudoPhaseNames(), kDarkRed);
    m_Timer3.setObjectName(QStringLiteral("Timer3"));
    m_Timer3.setParent(this); // found by its name, like the controls
    m_Timer3.setInterval(1);
}

void PseudoPhaseView::connectControls()
{
    connect(m_Button6, &QPushButton::clicked, this, &PseudoPhaseView::Button6Click);
    connect(m_Button7, &QPushButton::clicked, this, &PseudoPhaseView::Button7Click);
    connect(m_Button8, &QPushButton::clicked, this, &PseudoPhaseView::Button8Click);
    connect(&m_Timer3, &QTimer::timeout, this, &PseudoPhaseView::Timer3Timer);
    // The timer takes the new speed at its next tick.
    connect(m_TrackBar3, &QSlider::valueChanged, this,
            [this](int position) { m_Label16->setText(QStringLiteral("%1 ms/p").arg(position)); });
    connect(m_UpDown1, &UpDown::arrowPressed, this,
            [this] { m_Label15->setText(QString::number(m_UpDown1->position())); });
    for (QRadioButton *choice : {m_RadioButton6, m_RadioButton7}) {
        connect(choice, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                applySmoothingChoice();
        });
    }
    connect(m_CheckBox3, &QCheckBox::toggled, this,
            [this](bool ticked) { m_GroupBox4->resize(m_GroupBox4->width(), ticked ? 138 : 93); });
    connect(m_charts, &PortraitCharts::fatPortraitBoxToggled, this, &PseudoPhaseView::fatPortraitBoxToggled);
}

bool PseudoPhaseView::lsmChosen() const
{
    return m_RadioButton6->isChecked();
}

void PseudoPhaseView::applySmoothingChoice()
{
    const bool lsm = lsmChosen();
    m_UpDown1->setEnabled(lsm);
    for (QLabel *label : {m_Label8, m_Label15}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, lsm ? QColor(0, 0, 0) : QColor(128, 128, 128));
        label->setPalette(palette);
    }
}

TrajectoryCurve *PseudoPhaseView::trajectory() const
{
    return m_charts->trajectory();
}

void PseudoPhaseView::fillColumnLists(const QStringList &names)
{
    for (QComboBox *list : {m_ComboBox3, m_ComboBox4}) {
        list->addItems(names);
        list->setCurrentIndex(0);
    }
}

void PseudoPhaseView::clearColumnLists()
{
    m_ComboBox3->clear();
    m_ComboBox4->clear();
}

void PseudoPhaseView::layoutForTab(QSize tab)
{
    m_charts->layout(tab, kChartLeft);
}

void PseudoPhaseView::resizeEvent(QResizeEvent *event)
{
    GraphView::resizeEvent(event);
    layoutForTab(size());
}

bool PseudoPhaseView::buildCurve(int column, Curve *curve, double *rawMax)
{
    ColumnExtraction extraction = CM(m_context.table(), column);
    if (extraction.status != ColumnExtraction::Status::Ok) {
        if (extraction.status == ColumnExtraction::Status::NoNumbers)
            m_context.dialogs.message(m_context.window, extraction.message);
        else if (extraction.status == ColumnExtraction::Status::NotANumber)
            m_context.dialogs.error(m_context.window, extraction.message);
        return false;
    }
    const std::span<const double> samples(extraction.samples);
    QString failure;
    if (lsmChosen()) {
        LsmResult fit = mnk(samples, size_t(m_UpDown1->position()));
        failure = fit.error;
        curve->values = std::move(fit.LsmValues);
    } else {
        SplineResult fit = spline(samples);
        failure = fit.error;
        curve->values = std::move(fit.SplineValues);
    }
    if (!failure.isEmpty()) {
        m_context.dialogs.message(m_context.window, failure);
        return false;
    }
    curve->maxAbs = tvl::Maxa(curve->values.data(), curve->values.size());
    curve->samples = samples.size();
    *rawMax = tvl::Maxm(samples.data(), samples.size());
    m_state.SampleCount = samples.size();
    m_state.SamplesMaxAbs = extraction.maxAbs;
    m_state.Samples = std::move(extraction.samples);
    return true;
}

void PseudoPhaseView::Button6Click()
{
    if (m_animating)
        return;
    const int xColumn = chosenItem(m_ComboBox3);
    const int yColumn = chosenItem(m_ComboBox4);
    if (xColumn < 0 || yColumn < 0)
        return; // a typed text names no column: there is nothing to build
    const QString xName = m_ComboBox3->itemText(xColumn);
    const QString yName = m_ComboBox4->itemText(yColumn);
    trajectory()->setName(yName + QStringLiteral(" (") + xName + QStringLiteral(")"));

    m_lock.engage();
    m_RadioButton6->setEnabled(false);
    m_RadioButton7->setEnabled(false);
    m_UpDown1->setEnabled(false);
    m_CheckBox3->setEnabled(false);
    m_charts->clearSeries();
    m_charts->undoZoom();

    Curve x;
    Curve y;
    double xRawMax = 0.0;
    double yRawMax = 0.0;
    if (!buildCurve(xColumn, &x, &xRawMax)) {
        endConstruction();
        return;
    }
    const QString xLegend = xName + QStringLiteral(" max= ") + numberformat::format(xRawMax);
    m_charts->setLegends(xLegend, QString());
    if (!buildCurve(yColumn, &y, &yRawMax)) {
        endConstruction();
        return;
    }
    m_charts->setLegends(xLegend, yName + QStringLiteral(" max= ") + numberformat::format(yRawMax));

    const bool lsm = lsmChosen();
    const QString suffix = lsm ? QStringLiteral("-LSM") : QStringLiteral("-Spline");
    m_charts->setAxisNames(yName + suffix, xName + suffix);

    PortraitCurves curves;
    curves.xMaxAbs = x.maxAbs;
    curves.yMaxAbs = y.maxAbs;
    curves.xMax = tvl::Maxm(x.values.data(), x.values.size());
    curves.xMin = tvl::Mina(x.values.data(), x.values.size());
    curves.yMax = tvl::Maxm(y.values.data(), y.values.size());
    curves.yMin = tvl::Mina(y.values.data(), y.values.size());
    curves.x = std::move(x.values);
    curves.y = std::move(y.values);
    // Columns of one table may differ in length: the shorter curve ends the portrait.
    const size_t points = curves.count();
    m_charts->start(std::move(curves), double(points));
    m_ProgressBar3->setMaximum(progressValue(std::min(x.samples, y.samples)));

    if (m_CheckBox3->isChecked()) {
        if (!lsm)
            m_state.SampleCount = points;
        m_Button7->setEnabled(true);
        m_Button8->setEnabled(true);
        m_state.PointIndex = 0;
        m_Timer3.setInterval(m_TrackBar3->value());
        m_animating = true;
        m_animatingSpline = !lsm;
        m_Timer3.start();
    } else {
        m_charts->plot(0, points);
        m_charts->requestReplot();
        endConstruction();
    }

    m_state.PseudoBuilt = true;
    m_state.PseudoXColumn = size_t(xColumn);
    m_state.PseudoYColumn = size_t(yColumn);
    m_state.PseudoSmoothing = lsm ? 1 : 2;
    m_state.PseudoDegree = m_Label15->text().toInt();
    m_context.actions.SaveProjectAction->setEnabled(true);
}

void PseudoPhaseView::Timer3Timer()
{
    if (!m_animating)
        return;
    setTickInterval(m_Timer3, m_TrackBar3->value());
    m_ProgressBar3->setValue(m_ProgressBar3->value() + 1);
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
    m_charts->requestReplot();
    if (last) {
        m_animating = false;
        m_Timer3.stop();
        endConstruction();
    }
    if (!m_animatingSpline)
        ++index;
}

void PseudoPhaseView::endConstruction()
{
    m_UpDown1->setEnabled(lsmChosen());
    m_lock.release();
    m_CheckBox3->setEnabled(true);
    m_Button7->setEnabled(false);
    m_Button8->setEnabled(false);
    m_ProgressBar3->setValue(0);
    m_RadioButton6->setEnabled(true);
    m_RadioButton7->setEnabled(true);
}

void PseudoPhaseView::Button8Click()
{
    if (!m_animating)
        return;
    if (m_Timer3.isActive())
        m_Timer3.stop();
    else
        m_Timer3.start();
    m_Button8->setText(toggledPauseCaption(m_Button8->text()));
}

void PseudoPhaseView::Button7Click()
{
    if (!m_animating)
        return;
    m_animating = false;
    m_Timer3.stop();
    trajectory()->setName(QStringLiteral(" "));
    m_charts->setAxisNames(QString(), QString());
    m_Button8->setText(runningPauseCaption(m_Button8->text()));
    endConstruction();
    m_charts->clearSeries();
    m_charts->setLegends(QString(), QString());
}

void PseudoPhaseView::abortAnimation()
{
    Button7Click();
}

void PseudoPhaseView::clearPortrait()
{
    abortAnimation();
    m_charts->clearPortrait();
    trajectory()->setName(QStringLiteral(" "));
}

void PseudoPhaseView::setLegendVisible(bool visible)
{
    m_charts->setLegendVisible(visible);
}

void PseudoPhaseView::setFatPortrait(bool fat)
{
    m_charts->setFatPortrait(fat);
}

void PseudoPhaseView::setFatRedSchedule(bool fat)
{
    m_charts->setFatRedSchedule(fat);
}

void PseudoPhaseView::setFatBlueSchedule(bool fat)
{
    m_charts->setFatBlueSchedule(fat);
}

void PseudoPhaseView::setTimeChartVisible(bool visible)
{
    m_charts->setTimeChartVisible(visible);
    layoutForTab(size());
}

void PseudoPhaseView::setFatPortraitBox(bool fat)
{
    m_charts->setFatPortraitBox(fat);
}
