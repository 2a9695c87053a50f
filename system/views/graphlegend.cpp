/*
 * Keeps the chart's legend, axis labels, "Scale" menu and mouse read-out in step with a table of
 * slots, each holding the units and entry text of one graph. setGraph(), clearGraph() and
 * chooseScale() change that table or the chosen slot and then call update(), which rebuilds the
 * legend and the axes from scratch. Clicks arrive through the event filter and menu choices
 * through actions, and both end in chooseScale(). The chosen slot must be -1 or a slot in use,
 * because update() reads its units without checking.
 */
#include "graphlegend.h"

#include "chartreadout.h"
#include "numberticker.h"
#include "pyramidgraph.h"

#include <QMenu>
#include <qcustomplot.h>

namespace {

// A legend entry that shows a text of its own (the graph keeps its title),
// in bold and framed in the graph's colour while the graph is chosen.
class EntryItem : public QCPPlottableLegendItem
{
public:
    // The text and the chosen state are fixed for the life of the entry; update() makes new
    // entries when either changes.
    EntryItem(QCPLegend *legend, QCPAbstractPlottable *graph, const QString &text, bool chosen)
        : QCPPlottableLegendItem(legend, graph)
        , m_text(text)
        , m_chosen(chosen)
    {
    }

protected:
    // Both draw() and minimumOuterSizeHint() must use this font: bold text is usually wider, and a
    // size measured in the plain font could be too narrow for it.
    QFont entryFont() const
    {
        QFont font = getFont();
        font.setBold(m_chosen);
        return font;
    }

    void draw(QCPPainter *painter) override
    {
        if (!mPlottable)
            return;
        painter->setFont(entryFont());
        painter->setPen(QPen(getTextColor()));
        const QSize icon = mParentLegend->iconSize();
        // The rectangle has no width and the text may not be clipped, so this measures the full
        // text, however long it is.
        const QRect textRect = painter->fontMetrics().boundingRect(0, 0, 0, icon.height(), Qt::TextDontClip, m_text);
        const int height = std::max(textRect.height(), icon.height());
        painter->drawText(mRect.x() + icon.width() + mParentLegend->iconTextPadding(), mRect.y(), textRect.width(),
                          height, Qt::TextDontClip, m_text);
        // The icon of a line graph: its pen across the middle.
        const QRect iconRect(mRect.topLeft(), icon);
        painter->setPen(mPlottable->pen());
        const int middle = iconRect.center().y();
        painter->drawLine(QLineF(iconRect.left(), middle, iconRect.right(), middle));
        if (m_chosen) {
            painter->setPen(QPen(mPlottable->pen().color(), 1));
            painter->setBrush(Qt::NoBrush);
            // The frame reaches 2 pixels left of the entry, 1 above and 1 to the right, so that it
            // does not touch the icon and the text.
            painter->drawRect(mRect.adjusted(-2, -1, 1, 0));
        }
    }

    QSize minimumOuterSizeHint() const override
    {
        const QSize icon = mParentLegend->iconSize();
        const QRect textRect = QFontMetrics(entryFont()).boundingRect(0, 0, 0, icon.height(), Qt::TextDontClip, m_text);
        return QSize(icon.width() + mParentLegend->iconTextPadding() + textRect.width() + mMargins.left()
                         + mMargins.right(),
                     std::max(textRect.height(), icon.height()) + mMargins.top() + mMargins.bottom());
    }

private:
    QString m_text;
    bool m_chosen;
};

} // namespace

GraphLegend::GraphLegend(QCustomPlot *chart, const std::array<PyramidGraph *, kSlots> &graphs, QMenu *popup, Guard guard)
    : QObject(chart)
    , m_chart(chart)
    , m_graphs(graphs)
    , m_guard(std::move(guard))
{
    // Only the key matters to the read-out, since it lists the graphs at that key whatever the
    // height of the mouse; the second argument is dropped.
    m_readout = new ChartReadout(chart, [this](double key, double) { return readoutLines(key); });
    // The chart's rectangle zoom takes every press, so QCustomPlot signals no
    // legend click: a click (a press and a release at one place) is found here.
    chart->installEventFilter(this);
    popup->addSeparator();
    m_scaleMenu = popup->addMenu(QStringLiteral("Scale"));
    m_scaleMenu->setObjectName(QStringLiteral("ScaleMenu"));
    // The menu is filled each time the pop-up opens, so it needs no upkeep when slots change.
    connect(popup, &QMenu::aboutToShow, this, [this] { m_guard([this] { fillScaleMenu(); }); });
    update();
}

QString GraphLegend::lsmEntry(const QString &title, int degree) const
{
    return QStringLiteral("%1, %2 %3").arg(title, m_degreeWord).arg(degree);
}

// The menu title changes at once and the drawing's menu text at the next opening. The degree word
// goes only into entries made by lsmEntry() afterwards; entries already in the legend keep their
// text.
void GraphLegend::setTexts(const QString &scale, const QString &drawn, const QString &degree)
{
    m_scaleMenu->setTitle(scale);
    m_drawnText = drawn;
    m_degreeWord = degree;
}

// The range is tested before the array is read, so callers may pass -1 or any other number and get
// false.
bool GraphLegend::inUse(int slot) const
{
    return slot >= 0 && slot < kSlots && m_slots[size_t(slot)].units.has_value();
}

QString GraphLegend::entry(int slot) const
{
    return inUse(slot) ? m_slots[size_t(slot)].entry : QString();
}

// Setting a slot that is already in use replaces its units and entry. If it is the chosen slot it
// stays chosen, and update() labels the vertical axis in the new units.
void GraphLegend::setGraph(int slot, const QString &entry, const GraphUnits &units)
{
    if (slot < 0 || slot >= kSlots)
        return;
    m_slots[size_t(slot)] = {units, entry};
    update();
}

void GraphLegend::clearGraph(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    m_slots[size_t(slot)] = Slot();
    // This must come before update(), which would otherwise read the units of a slot that has just
    // been emptied.
    if (m_scaleSlot == slot)
        m_scaleSlot = -1;
    update();
}

bool GraphLegend::chooseScale(int slot)
{
    if (slot != -1 && !inUse(slot))
        return false;
    m_scaleSlot = slot;
    update();
    return true;
}

// Always returns false, so that the chart and its rectangle zoom still get every press and
// release.
bool GraphLegend::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_chart || (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease))
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint at = mouse->position().toPoint();
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressedAt = at;
        return false;
    }
    // A release up to 3 pixels away, counted as horizontal plus vertical distance, is still a
    // click: a move by (2, 1) passes, one by (2, 2) is a drag.
    if ((at - m_pressedAt).manhattanLength() > 3 || !m_chart->legend->realVisibility())
        return false;
    for (int i = 0; i < m_chart->legend->itemCount(); ++i) {
        QCPAbstractLegendItem *item = m_chart->legend->item(i);
        if (item && item->rect().contains(at)) {
            m_guard([this, item] { legendClicked(item); });
            // The search has to stop here, because a choice rebuilds the legend and the items
            // being looped over are gone.
            break;
        }
    }
    return false;
}

// Finds the slot by comparing graph pointers, since entry texts may be equal. A click on the
// chosen entry passes -1, which takes the choice back.
void GraphLegend::legendClicked(QCPAbstractLegendItem *item)
{
    auto *entry = qobject_cast<QCPPlottableLegendItem *>(item);
    if (!entry)
        return;
    for (int slot = 0; slot < kSlots; ++slot) {
        // Choosing rebuilds the legend, which deletes the entry clicked.
        if (m_graphs[size_t(slot)] == entry->plottable()) {
            chooseScale(slot == m_scaleSlot ? -1 : slot);
            return;
        }
    }
}

void GraphLegend::fillScaleMenu()
{
    m_scaleMenu->clear();
    // The group is exclusive, so just one choice is ticked: the drawing's own scale for -1 or one
    // slot.
    auto *choices = new QActionGroup(m_scaleMenu);
    auto add = [&](const QString &text, int slot) {
        QAction *choice = m_scaleMenu->addAction(text);
        choice->setCheckable(true);
        choice->setChecked(slot == m_scaleSlot);
        choices->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, slot] { m_guard([this, slot] { chooseScale(slot); }); });
    };
    add(m_drawnText, -1);
    for (int slot = 0; slot < kSlots; ++slot) {
        if (inUse(slot))
            add(m_slots[size_t(slot)].entry, slot);
    }
}

void GraphLegend::update()
{
    QCPLegend *legend = m_chart->legend;
    legend->clearItems();
    int lastInUse = -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!inUse(slot))
            continue;
        legend->addItem(new EntryItem(legend, m_graphs[size_t(slot)], m_slots[size_t(slot)].entry, slot == m_scaleSlot));
        // Ends as the highest slot in use, whatever order the slots were set in.
        lastInUse = slot;
    }

    // With no graph the legend would be an empty box in the corner.
    const bool empty = legend->itemCount() == 0;
    legend->setBorderPen(empty ? QPen(Qt::NoPen) : QPen(Qt::black));
    legend->setBrush(empty ? QBrush(Qt::NoBrush) : QBrush(Qt::white));

    NumberTicker *values = numberTicker(m_chart->yAxis);
    if (m_scaleSlot >= 0) {
        const GraphUnits &units = *m_slots[size_t(m_scaleSlot)].units;
        values->setUnits(units.valueScale, units.valueOffset);
    } else {
        values->setUnits(1.0, 0.0);
    }
    // Sample numbers along the bottom while a graph is shown.
    const int counted = m_scaleSlot >= 0 ? m_scaleSlot : lastInUse;
    QCPAxis *samples = m_chart->xAxis;
    samples->setTicks(counted >= 0);
    samples->setTickLabels(counted >= 0);
    if (counted >= 0) {
        const GraphUnits &units = *m_slots[size_t(counted)].units;
        numberTicker(samples)->setUnits(units.samplesPerKey(), units.sampleAtKeyZero());
    }
    // A queued replot waits for the event loop, so several changes in a row cost one drawing.
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

std::vector<ExportColumn> GraphLegend::shownCurves() const
{
    std::vector<ExportColumn> curves;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!inUse(slot))
            continue;
        const PyramidGraph *graph = m_graphs[size_t(slot)];
        // The curve's own values, which stay alive with the copy of the curve.
        const GraphCurve curve = graph->curve();
        // The function reads values[i] and not drawn(i), so the column gets the values before they
        // are scaled for drawing.
        curves.push_back({graph->name(), graph->pointCount(), [curve](size_t i) { return curve.values[i]; }});
    }
    return curves;
}

QList<ReadoutLine> GraphLegend::readoutLines(double key) const
{
    QList<ReadoutLine> lines;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!inUse(slot))
            continue;
        const Slot &shown = m_slots[size_t(slot)];
        // A graph that gives no line at this key is left out of the list.
        if (std::optional<ReadoutLine> line = graphReadoutLine(*m_graphs[size_t(slot)], shown.entry, *shown.units, key))
            lines.append(*line);
    }
    return lines;
}
