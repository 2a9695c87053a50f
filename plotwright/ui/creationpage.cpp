/*
 * Builds the page where a formula is turned into a curve, shown on a chart and saved. The
 * constructor lays out the inputs beside the chart and connects the signals through guardedSlot.
 * Button1Click plans the curve from the interval and step, builds it in the background into a
 * local object and, once that is done, hands it to the chart and to m_state. Button3Click later
 * saves from m_state, so the Save button is enabled after a complete curve and disabled when the
 * curve is cleared.
 */
#include "creationpage.h"

#include "backgroundwork.h"
#include "chartreadout.h"
#include "commandguard.h"
#include "curvebuilder.h"
#include "curvefile.h"
#include "plotwrightstate.h"
#include "dialogs.h"
#include "numberformat.h"
#include "numberticker.h"
#include "wheelzoom.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

namespace {

QLineEdit *makeEdit(const QString &name, const QString &text)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    return edit;
}

QPushButton *makeButton(const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

} // namespace

// The widgets start without a parent; the layouts set on the group box and on the page adopt them.
CreationPage::CreationPage(PlotwrightState &state, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_dialogs(dialogs)
    , Edit2(makeEdit("Edit2", "x^2"))
    , Edit3(makeEdit("Edit3", "-10"))
    , Edit4(makeEdit("Edit4", "10"))
    , Edit5(makeEdit("Edit5", "1"))
    , Gauge1(new QProgressBar)
    , Button1(makeButton("Button1", "Construct"))
    , Button2(makeButton("Button2", "Clear"))
    , Button3(makeButton("Button3", "Save as..."))
    , Chart1(new QCustomPlot)
{
    auto *group = new QGroupBox("Graph");
    group->setObjectName("GroupBox1");
    auto *inputs = new QFormLayout;
    inputs->setRowWrapPolicy(QFormLayout::WrapAllRows);
    inputs->addRow("Function", Edit2);
    inputs->addRow("Interval", Edit3);
    inputs->addRow("to", Edit4);
    inputs->addRow("Step", Edit5);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
    Gauge1->setTextVisible(false);
    auto *column = new QVBoxLayout(group);
    column->addLayout(inputs);
    column->addWidget(Gauge1);
    column->addWidget(Button1);
    column->addWidget(Button2);
    column->addWidget(Button3);
    column->addStretch();
    Button3->setEnabled(false);
    Button1->setDefault(true);

    Chart1->setObjectName("Chart1");
    Chart1->setBackground(Qt::white);
    Chart1->legend->setVisible(false);
    useNumberTicks(Chart1);
    Series1 = Chart1->addGraph();
    Series1->setPen(QPen(Qt::red));
    new ChartReadout(Chart1, [this](double x, double) { return readout(x); });
    // A dragged rectangle zooms in; a double click shows the whole curve
    // again; the middle button scrolls; the wheel zooms about the mouse.
    Chart1->setSelectionRectMode(QCP::srmZoom);
    Chart1->selectionRect()->setPen(QPen(Qt::black, 1, Qt::DotLine));
    connect(Chart1, &QCustomPlot::mouseDoubleClick, this, guardedSlot(m_dialogs, this, [this] {
        Chart1->rescaleAxes();
        Chart1->replot();
    }));
    connect(Chart1, &QCustomPlot::mousePress, this, guardedSlot(m_dialogs, this, [this](QMouseEvent *event) {
        m_panning = event->button() == Qt::MiddleButton;
        m_panFrom = event->pos();
    }));
    connect(Chart1, &QCustomPlot::mouseMove, this, guardedSlot(m_dialogs, this, &CreationPage::panChart));
    connect(Chart1, &QCustomPlot::mouseRelease, this, guardedSlot(m_dialogs, this, [this] { m_panning = false; }));
    connect(Chart1, &QCustomPlot::mouseWheel, this, guardedSlot(m_dialogs, this, [this](QWheelEvent *event) {
        zoomByWheel(Chart1, event);
        Chart1->replot(QCustomPlot::rpQueuedReplot);
    }));

    // The chart stands 152 pixels from the page's left edge and 6 above its
    // bottom, and grows with the page.
    group->setFixedWidth(144);
    auto *page = new QHBoxLayout(this);
    page->setContentsMargins(4, 0, 0, 6);
    page->setSpacing(4);
    page->addWidget(group, 0, Qt::AlignTop);
    page->addWidget(Chart1, 1);

    connect(Button1, &QPushButton::clicked, this, guardedSlot(m_dialogs, this, &CreationPage::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guardedSlot(m_dialogs, this, &CreationPage::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guardedSlot(m_dialogs, this, &CreationPage::Button3Click));
    for (QLineEdit *edit : {Edit2, Edit3, Edit4, Edit5})
        connect(edit, &QLineEdit::returnPressed, this, guardedSlot(m_dialogs, this, &CreationPage::Button1Click));
}

// Shifts both ranges by the distance from the last position to the current one, so the curve
// follows the mouse. Where 10 pixels are one unit, a move of 50 pixels to the right moves the x
// range by -5. m_panFrom then advances, or the next move would count this distance again.
void CreationPage::panChart(QMouseEvent *event)
{
    if (!m_panning)
        return;
    QCPAxis *x = Chart1->xAxis;
    QCPAxis *y = Chart1->yAxis;
    x->moveRange(x->pixelToCoord(m_panFrom.x()) - x->pixelToCoord(event->pos().x()));
    y->moveRange(y->pixelToCoord(m_panFrom.y()) - y->pixelToCoord(event->pos().y()));
    m_panFrom = event->pos();
    Chart1->replot(QCustomPlot::rpQueuedReplot);
}

QList<ReadoutLine> CreationPage::readout(double x) const
{
    // The point nearest the mouse: its line in the saved file, x and y.
    const std::optional<GraphPoint> point = pointNearKey(*Series1, GraphUnits(), x);
    if (!point)
        return {};
    return {{QStringLiteral("n = %1   x = %2   y = %3")
                 .arg(point->index)
                 .arg(numberformat::format(point->key), numberformat::format(point->drawn)),
             Series1->pen().color(), QPointF(point->key, point->drawn)}};
}

void CreationPage::Button1Click()
{
    const plotwright::CurvePlan plan = plotwright::planCurve({Edit3->text(), Edit4->text(), Edit5->text()});
    // Both texts are swapped before the plan is checked, so the fields change even if the plan
    // then turns out unusable.
    if (plan.exchanged) {
        const QString from = Edit3->text();
        Edit3->setText(Edit4->text());
        Edit4->setText(from);
    }
    const auto clearCurve = [this] {
        Series1->data()->clear();
        Chart1->replot();
        Button3->setEnabled(false);
    };
    if (!plan.ok()) {
        clearCurve();
        if (plan.failure == plotwright::PlanFailure::WrongStep)
            m_dialogs.message(this, plan.error);
        else
            m_dialogs.error(this, plan.error);
        return;
    }

    // The curve is built beside the window; Cancel leaves the page as it was.
    const QString formula = Edit2->text();
    plotwright::Curve curve;
    // Read before the buttons are disabled, because a cancelled build has to put this state back
    // while the old curve is still on the chart.
    const bool couldSave = Button3->isEnabled();
    for (QPushButton *button : {Button1, Button2, Button3})
        button->setEnabled(false);
    bool done = false;
    try {
        done = runInBackground(
            [&](WorkProgress &progress) {
                // curve is filled by reference and read after runInBackground returns. The
                // callback reports the share of points built, 5 of 20 as 0.25, and asks the
                // builder to go on by returning true.
                curve = plotwright::buildCurve(formula, plan, [&progress](size_t built, size_t total) {
                    progress.set(double(built) / double(total));
                    return !progress.isCancelled();
                });
                progress.checkCancelled();
            },
            m_workIndicator);
    } catch (...) {
        // Button3 is left out here: clearCurve disables it, as no curve remains to save.
        Button1->setEnabled(true);
        Button2->setEnabled(true);
        clearCurve();
        throw;
    }
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    if (!done) {
        Button3->setEnabled(couldSave);
        return;
    }
    // From here on the new curve replaces the old one. clearCurve also disables saving, which
    // stays so if the curve proves incomplete.
    clearCurve();
    m_state.RangeStart = plan.start;
    m_state.RangeEnd = plan.end;
    m_state.StepSize = plan.step;
    // Points are counted from 0: with a pointCount of 21 the range is 0 to 20, and a curve that
    // broke off after 5 points stands at 4.
    Gauge1->setRange(0, int(plan.pointCount - 1));
    Gauge1->setValue(int(curve.x.size()) - 1);
    // The last argument tells QCustomPlot that the keys are already sorted, so it skips sorting;
    // the points must come in rising x.
    Series1->setData(QVector<double>(curve.x.begin(), curve.x.end()),
                     QVector<double>(curve.y.begin(), curve.y.end()), true);
    Chart1->rescaleAxes();
    Chart1->replot();
    m_state.CurveX = std::move(curve.x);
    m_state.CurveY = std::move(curve.y);
    // An incomplete curve stays visible and in m_state up to the point it reached, but
    // CurveFormula keeps its old text and saving remains disabled.
    if (!curve.complete()) {
        m_dialogs.error(this, curve.error);
        return;
    }
    // This is the text read before the build, so an edit made meanwhile does not reach the saved
    // file.
    m_state.CurveFormula = formula;
    Button3->setEnabled(true);
}

// Clears the chart and bars saving; the input fields, the gauge and m_state keep their values.
void CreationPage::Button2Click()
{
    Series1->data()->clear();
    Chart1->replot();
    Button3->setEnabled(false);
}

void CreationPage::Button3Click()
{
    const QString path = m_dialogs.saveFileName(this, "Save as...", "TXT (*.txt)", "txt", nullptr);
    if (path.isEmpty())
        return;
    QString error;
    // Saves what the last complete build left in m_state, not the current text of the fields.
    if (!plotwright::saveCurve(path, m_state.CurveFormula, m_state.CurveY, &error)) {
        m_dialogs.error(this, error);
        return;
    }
    m_dialogs.message(this, "Ready");
}
