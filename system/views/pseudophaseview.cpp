/*
 * Builds the controls of the pseudo-phase tab and turns two chosen columns into one portrait. A
 * click on Construct reads both lists, has the two columns smoothed together, sets title, legends
 * and axis names, and passes the curves to the base class to draw. What was built is then written
 * to the shared state, from which a project can be saved. replayRecord() goes the other way: it
 * sets the controls from a saved record and then takes the same path as a click. The item number
 * in either list serves as the column number throughout.
 */
#include "pseudophaseview.h"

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

const QColor kDarkRed(64, 0, 0);

// These become object names of the chart parts, so they have to differ from the names
// buildControls() gives its own widgets.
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

} // namespace

PseudoPhaseView::PseudoPhaseView(ViewContext &context, QWidget *parent)
    : PortraitView(context, parent)
{
    setObjectName(QStringLiteral("TabSheet4"));
    // Runs in the constructor because it also calls setUpPortrait(), without which the base class
    // has neither charts nor driver.
    buildControls();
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
    auto *smoothingControls = new SmoothingControls(this);
    // Each smoothing is tied to the button that selects it; LSM is already checked above, so a
    // choice exists from the start.
    smoothingControls->setChoices({{Smoothing::Lsm, m_RadioButton6}, {Smoothing::Spline, m_RadioButton7}});
    // The later smoothings lengthen the group; what is below it moves down.
    const int added = smoothingControls->addLaterSmoothings(smoothing, 54, 4);
    smoothing->resize(smoothing->width(), smoothing->height() + added);

    // The lower part (speed and progress) shows only while "Animate" is ticked.
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox4"));
    // With nothing added, the smoothing group ends at 58 + 58 = 116, and 4 pixels of space give
    // 120. The height 93 is the still height handed to setUpPortrait().
    group->setGeometry(4, 120 + added, 130, 93);
    auto *construct = new QPushButton(QStringLiteral("Construct"), group);
    construct->setObjectName(QStringLiteral("Button6"));
    construct->setGeometry(5, 5, 120, 24);
    construct->setEnabled(false);
    auto *abort = new QPushButton(QStringLiteral("Abort"), group);
    abort->setObjectName(QStringLiteral("Button7"));
    abort->setGeometry(5, 31, 59, 22);
    abort->setEnabled(false);
    auto *pause = new QPushButton(QStringLiteral("Stop"), group);
    pause->setObjectName(QStringLiteral("Button8"));
    pause->setGeometry(66, 31, 59, 22);
    pause->setEnabled(false);
    auto *degreeCaption = new QLabel(QStringLiteral("LSM degree"), group);
    degreeCaption->setObjectName(QStringLiteral("Label8"));
    degreeCaption->setGeometry(6, 55, 72, 18);
    // The text repeats the start value 7 given to the arrows below, so the two must be changed
    // together.
    auto *degreeShown = new QLabel(QStringLiteral("7"), group);
    degreeShown->setObjectName(QStringLiteral("Label15"));
    degreeShown->setGeometry(80, 55, 22, 18);
    degreeShown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *degree = new UpDown(1, 10, 7, group);
    degree->setObjectName(QStringLiteral("UpDown1"));
    degree->move(106, 53);
    m_CheckBox3 = new QCheckBox(QStringLiteral("Animate"), group);
    m_CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    m_CheckBox3->setGeometry(6, 73, 118, 18);
    // Written by hand to match the slider's 50: setValue() runs below before setUpPortrait()
    // connects the slider to this label.
    auto *speedShown = new QLabel(QStringLiteral("50 ms/p"), group);
    speedShown->setObjectName(QStringLiteral("Label16"));
    // y = 93 is exactly the group's still height, so this row and those under it are cut off until
    // "Animate" is ticked.
    speedShown->setGeometry(6, 93, 120, 16);
    auto *speed = new QSlider(Qt::Horizontal, group);
    speed->setObjectName(QStringLiteral("TrackBar3"));
    speed->setRange(1, 100);
    speed->setValue(50);
    speed->setTickPosition(QSlider::NoTicks);
    speed->setGeometry(5, 107, 120, 18);
    auto *progress = new QProgressBar(group);
    progress->setObjectName(QStringLiteral("ProgressBar3"));
    progress->setGeometry(5, 125, 120, 9);
    progress->setTextVisible(false);
    progress->setValue(0);

    smoothingControls->setDegreeControls(degree, degreeShown, {degreeCaption, degreeShown});
    // 138 is the animated height: the progress bar ends at 125 + 9 = 134, which leaves 4 pixels
    // under it. The widgets must follow the field order of AnimationControls, where a swap of
    // abort and pause would still compile.
    setUpPortrait(new PortraitCharts(this, pseudoPhaseNames(), kDarkRed), smoothingControls,
                  {group, 93, 138, construct, abort, pause, m_CheckBox3, speed, speedShown, progress,
                   QStringLiteral("Timer3")});
    connect(construct, &QPushButton::clicked, this, m_context.guardedSlot([this] { Button6Click(); }));
}

// Names are appended, so the lists must be cleared before another table's names come in; otherwise
// item numbers would no longer match its columns.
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

void PseudoPhaseView::selectColumns(long long xItem, long long yItem)
{
    // The comparison is made in long long, before the cast to int, so a huge number is not cut
    // down to a valid item. With 3 items, 2 is selected and 3 becomes -1, which selects nothing.
    m_ComboBox3->setCurrentIndex(xItem < m_ComboBox3->count() ? int(xItem) : -1);
    m_ComboBox4->setCurrentIndex(yItem < m_ComboBox4->count() ? int(yItem) : -1);
}

void PseudoPhaseView::Button6Click()
{
    const int xColumn = chosenItem(m_ComboBox3);
    const int yColumn = chosenItem(m_ComboBox4);
    if (xColumn < 0 || yColumn < 0)
        return; // a typed text names no column: there is nothing to build
    construct([this, xColumn, yColumn] {
        const QString xName = m_ComboBox3->itemText(xColumn);
        const QString yName = m_ComboBox4->itemText(yColumn);
        // Columns A for X and B for Y give the title "B (A)".
        trajectory()->setName(yName + QStringLiteral(" (") + xName + QStringLiteral(")"));
        charts().clearSeries();

        // Y is not read when X fails, as the user is told of X's fault alone.
        const auto smoothed = smooth({xColumn, yColumn});
        // smooth() has already ended the construction here, so calling failWith() as well would
        // end it twice.
        if (!smoothed)
            return;
        // The results are taken in the order asked for: front is X, back is Y.
        const SmoothedColumn &x = *smoothed->front();
        if (!x.ok())
            return failWith(x);
        const QString xLegend = xName + QStringLiteral(" max= ") + numberformat::format(x.sampleExtremes.max);
        // X's legend is set before Y is checked, so it remains on view when Y fails.
        charts().setLegends(xLegend, QString());
        const SmoothedColumn &y = *smoothed->back();
        if (!y.ok())
            return failWith(y);
        charts().setLegends(xLegend, yName + QStringLiteral(" max= ") + numberformat::format(y.sampleExtremes.max));
        // One request smoothed both columns, so X's kind and suffix hold for Y too.
        const bool spline = x.isSpline();
        const QString suffix = portraitSuffix(x);
        // The vertical name comes first: with LSM, columns A and B give "B-LSM" and "A-LSM".
        charts().setAxisNames(yName + suffix, xName + suffix);

        PortraitCurves curves;
        curves.xMaxAbs = x.valueExtremes.maxAbs;
        curves.yMaxAbs = y.valueExtremes.maxAbs;
        curves.xMax = x.valueExtremes.max;
        curves.xMin = x.valueExtremes.min;
        curves.yMax = y.valueExtremes.max;
        curves.yMin = y.valueExtremes.min;
        // The curves carry the shared columns with them, because smoothed goes away when this
        // function ends while an animation may still be reading the values.
        curves.xOwner = smoothed->front();
        curves.yOwner = smoothed->back();
        curves.x = x.values();
        curves.y = y.values();
        draw(std::move(curves), spline);

        // Reached only when both columns could be smoothed and draw() did not throw. An animation
        // may still be running; aborting it clears PseudoBuilt again through forgetPortrait().
        m_state.PseudoBuilt = true;
        m_state.PseudoXColumn = size_t(xColumn);
        m_state.PseudoYColumn = size_t(yColumn);
        m_state.PseudoSmoothing = portraitRecordCode(x.request.smoothing);
        m_state.PseudoDegree = m_smoothing->degree();
        m_state.PseudoParameters = m_smoothing->request().parameters;
        m_context.actions.SaveProjectAction->setEnabled(true);
    });
}

void PseudoPhaseView::replayRecord(const PortraitRecord &record)
{
    // Unticked first, so that draw() plots all points at once instead of starting the driver.
    m_CheckBox3->setChecked(false);
    selectColumns(record.column, record.yColumn);
    // An unknown code leaves the smoothing controls as they are, and the portrait is built with
    // whatever they show.
    if (const std::optional<Smoothing> smoothing = smoothingOfPortraitRecordCode(record.smoothing)) {
        m_smoothing->choose(*smoothing);
        // The degree belongs to LSM alone; for another smoothing the arrows keep the user's value.
        if (*smoothing == Smoothing::Lsm)
            m_smoothing->setDegree(record.degree);
        m_smoothing->setParameters(record.parameters);
    }
    // Comes last because the click handler takes its columns and smoothing from the controls, not
    // from the record.
    Button6Click();
}
