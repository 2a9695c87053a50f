/*
 * Draws the phase portrait of one column: its smoothed values along the horizontal axis against
 * their derivative along the vertical one. The constructor builds the controls and hands the
 * shared ones to PortraitView through setUpPortrait(). Button5Click() then does the work: it
 * smooths the chosen column, names the charts, passes the curves to draw() and notes in the system
 * state what was built. replayRecord() sets the same controls from a stored record and goes
 * through the same click.
 */
#include "phaseview.h"

#include "columnlist.h"
#include "numberformat.h"
#include "smoothingcontrols.h"
#include "trajectorycurve.h"
#include "updown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>


namespace {

const QColor kMaroon(128, 0, 0);

// Gives PortraitCharts the names of this tab's charts, series, labels and check boxes by the part
// each plays.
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

} // namespace

PhaseView::PhaseView(ViewContext &context, QWidget *parent)
    : PortraitView(context, parent)
{
    setObjectName(QStringLiteral("TabSheet3"));
    buildControls();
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
    auto *smoothingControls = new SmoothingControls(this);
    smoothingControls->setChoices({{Smoothing::Lsm, m_RadioButton4}, {Smoothing::Spline, m_RadioButton5}});
    // The later smoothings lengthen the group; what is below it moves down.
    const int added = smoothingControls->addLaterSmoothings(smoothing, 54, 3);
    // The smoothing group and the group below it both use the added height, which keeps the gap of
    // 4 pixels between them (32 + 58 = 90 against 94). If 20 were added, the first would be 78
    // high and the second would start at 114.
    smoothing->resize(smoothing->width(), smoothing->height() + added);

    // The lower part (speed and progress) shows only while "Animate:" is ticked.
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setGeometry(4, 94 + added, 130, 94);
    auto *construct = new QPushButton(QStringLiteral("Construct"), group);
    construct->setObjectName(QStringLiteral("Button5"));
    construct->setGeometry(5, 5, 120, 24);
    construct->setEnabled(false);
    auto *abort = new QPushButton(QStringLiteral("Abort"), group);
    abort->setObjectName(QStringLiteral("Button4"));
    abort->setGeometry(5, 31, 59, 22);
    abort->setEnabled(false);
    auto *pause = new QPushButton(QStringLiteral("Stop"), group);
    pause->setObjectName(QStringLiteral("Button3"));
    pause->setGeometry(66, 31, 59, 22);
    pause->setEnabled(false);
    auto *degreeCaption = new QLabel(QStringLiteral("LSM degree"), group);
    degreeCaption->setObjectName(QStringLiteral("Label3"));
    degreeCaption->setGeometry(6, 55, 72, 18);
    // The text repeats the starting degree given to the UpDown below; change both together.
    auto *degreeShown = new QLabel(QStringLiteral("7"), group);
    degreeShown->setObjectName(QStringLiteral("Label13"));
    degreeShown->setGeometry(80, 55, 22, 18);
    degreeShown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *degree = new UpDown(1, 10, 7, group);
    degree->setObjectName(QStringLiteral("UpDown3"));
    degree->move(106, 53);
    m_CheckBox2 = new QCheckBox(QStringLiteral("Animate:"), group);
    m_CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    m_CheckBox2->setGeometry(6, 74, 118, 18);
    // Starts at 94, just where the group of height 94 ends, so the speed label, the slider and the
    // bar are cut off until the group grows. The bar ends at 128 + 10 = 138, within the 142 handed
    // to setUpPortrait(). The text repeats the slider's starting value of 50.
    auto *speedShown = new QLabel(QStringLiteral("50 ms/p"), group);
    speedShown->setObjectName(QStringLiteral("Label14"));
    speedShown->setGeometry(6, 94, 120, 16);
    auto *speed = new QSlider(Qt::Horizontal, group);
    speed->setObjectName(QStringLiteral("TrackBar2"));
    speed->setRange(1, 100);
    speed->setValue(50);
    speed->setTickPosition(QSlider::NoTicks);
    speed->setGeometry(5, 109, 120, 18);
    auto *progress = new QProgressBar(group);
    progress->setObjectName(QStringLiteral("ProgressBar2"));
    progress->setGeometry(5, 128, 120, 10);
    progress->setTextVisible(false);
    progress->setValue(0);

    smoothingControls->setDegreeControls(degree, degreeShown, {degreeCaption, degreeShown});
    setUpPortrait(new PortraitCharts(this, phaseNames(), kMaroon), smoothingControls,
                  {group, 94, 142, construct, abort, pause, m_CheckBox2, speed, speedShown, progress,
                   QStringLiteral("Timer2")});
    // Only Construct is connected here; the other buttons, the check box and the slider are handed
    // to the base class above.
    connect(construct, &QPushButton::clicked, this, m_context.guardedSlot([this] { Button5Click(); }));
}

// Names are appended, so a new set of columns needs clearColumnLists() first. With no names at all
// the list stays without a selection.
void PhaseView::fillColumnLists(const QStringList &names)
{
    m_ComboBox2->addItems(names);
    m_ComboBox2->setCurrentIndex(0);
}

void PhaseView::clearColumnLists()
{
    m_ComboBox2->clear();
}

// The axis names are emptied here because this view sets them itself, in Button5Click().
void PhaseView::clearPortrait()
{
    PortraitView::clearPortrait();
    charts().setAxisNames(QString(), QString());
}

// The item is compared before it is cut down to int, so a number too large for the list selects
// nothing instead of wrapping round. In a list of 8 columns item 7 is the last one, and item 8
// gives -1.
void PhaseView::selectColumn(long long item)
{
    m_ComboBox2->setCurrentIndex(item < m_ComboBox2->count() ? int(item) : -1);
}

void PhaseView::Button5Click()
{
    const int column = chosenItem(m_ComboBox2);
    if (column < 0)
        return; // the typed text names no column: there is nothing to build
    construct([this, column] {
        // Both ways out, no result and a failed curve, come before the first change to names or
        // state below, so a failure does not record a portrait that was not drawn.
        const auto smoothed = smooth({column});
        if (!smoothed)
            return;
        const SmoothedColumn &curve = *smoothed->front();
        if (!curve.ok())
            return failWith(curve);
        const bool spline = curve.isSpline();
        QString title = m_ComboBox2->itemText(column);
        // The legends take the title before the suffix is added, so this must stay above that
        // step. The maximum shown is that of the samples, while the drawing is scaled by the
        // extremes of the smoothed curve.
        charts().setLegends(title + QStringLiteral(" max= ") + numberformat::format(curve.sampleExtremes.max),
                            QStringLiteral("d(") + title + QStringLiteral(")"));
        // With a column "Temp" and a suffix "-L" the axes read "d(Temp-L)" and "Temp-L", while the
        // legend keeps "d(Temp)".
        title += portraitSuffix(curve);
        charts().setAxisNames(QStringLiteral("d(") + title + QStringLiteral(")"), title);
        trajectory()->setName(title);

        PortraitCurves curves;
        // Both the largest magnitude and the two extremes of each axis are passed on, which covers
        // either kind of scaling in CurveScale.
        curves.xMaxAbs = curve.valueExtremes.maxAbs;
        curves.yMaxAbs = curve.derivativeExtremes.maxAbs;
        curves.xMax = curve.valueExtremes.max;
        curves.xMin = curve.valueExtremes.min;
        curves.yMax = curve.derivativeExtremes.max;
        curves.yMin = curve.derivativeExtremes.min;
        // Values and derivative belong to the same smoothed column, so one shared owner serves
        // both and keeps it alive after this function has returned.
        curves.xOwner = curves.yOwner = smoothed->front();
        curves.x = curve.values();
        curves.y = curve.derivative();
        draw(std::move(curves), spline);

        // Noted only after draw(), for the project record. The smoothing comes from the curve's
        // own request, the degree and the parameters from the controls.
        m_state.PhaseBuilt = true;
        m_state.PhaseColumn = size_t(column);
        m_state.PhaseSmoothing = portraitRecordCode(curve.request.smoothing);
        m_state.PhaseDegree = m_smoothing->degree();
        m_state.PhaseParameters = m_smoothing->request().parameters;
        m_context.actions.SaveProjectAction->setEnabled(true);
    });
}

// All controls must be set before the click at the end, which reads them. Animate is unticked
// first so that the portrait is built without a run.
void PhaseView::replayRecord(const PortraitRecord &record)
{
    m_CheckBox2->setChecked(false);
    selectColumn(record.column);
    // A code that stands for no known smoothing leaves the smoothing controls as they are, and the
    // column is still built with them. The degree is taken from the record only for LSM.
    if (const std::optional<Smoothing> smoothing = smoothingOfPortraitRecordCode(record.smoothing)) {
        m_smoothing->choose(*smoothing);
        if (*smoothing == Smoothing::Lsm)
            m_smoothing->setDegree(record.degree);
        m_smoothing->setParameters(record.parameters);
    }
    Button5Click();
}
