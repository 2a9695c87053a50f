/*
 * Shows a crosshair and a box of text lines for the point under the mouse on a chart. Mouse events
 * caught by the filter go to showAt, which turns the pixel into axis coordinates, asks the owner's
 * callback for lines, stores both and replots the overlay layer; that replot leads to draw, which
 * paints from the stored state alone. hideReadout clears the lines and replots the layer empty.
 * The free functions at the end format the text and markers that such a callback can return.
 */
#include "chartreadout.h"

#include "numberformat.h"

#include <QMouseEvent>

namespace {

constexpr int kBoxGap = 14;   // between the mouse and the box
constexpr int kBoxPadding = 4;
constexpr double kMarkerRadius = 3.5;

} // namespace

ChartReadout::ChartReadout(QCustomPlot *chart, Lines lines)
    : QCPLayerable(chart, QStringLiteral("overlay"))
    , m_chart(chart)
    , m_lines(std::move(lines))
{
    // The overlay layer has a picture of its own: replotting it leaves the curves' pictures alone.
    layer()->setMode(QCPLayer::lmBuffered);
    // Without tracking, Qt sends a widget move events only while a mouse button is held.
    chart->setMouseTracking(true);
    chart->installEventFilter(this);
}

void ChartReadout::showAt(const QPointF &pixel)
{
    QCPAxisRect *rect = m_chart->axisRect();
    // Moving from the plot onto the axis labels stays within the widget and sends no Leave event,
    // so the hiding has to happen here.
    if (!rect || !rect->rect().contains(pixel.toPoint())) {
        hideReadout();
        return;
    }
    m_pixel = pixel;
    const double key = rect->axis(QCPAxis::atBottom)->pixelToCoord(pixel.x());
    const double value = rect->axis(QCPAxis::atLeft)->pixelToCoord(pixel.y());
    // With no callback the list is empty, and draw shows the crosshair without a box.
    m_shownLines = m_lines ? m_lines(key, value) : QList<ReadoutLine>();
    m_shown = true;
    layer()->replot();
}

void ChartReadout::hideReadout()
{
    // Further moves outside the plot end here, which spares a layer replot for each.
    if (!m_shown)
        return;
    m_shown = false;
    m_shownLines.clear();
    layer()->replot();
}

bool ChartReadout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_chart) {
        if (event->type() == QEvent::MouseMove)
            showAt(static_cast<QMouseEvent *>(event)->position());
        else if (event->type() == QEvent::Leave)
            hideReadout();
    }
    // False passes the event on, so the chart still handles its own moves, such as drags.
    return false;
}

void ChartReadout::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    painter->setAntialiasing(false);
}

void ChartReadout::draw(QCPPainter *painter)
{
    if (!m_shown)
        return;
    QCPAxisRect *axisRect = m_chart->axisRect();
    const QRect area = axisRect->rect();
    QCPAxis *keys = axisRect->axis(QCPAxis::atBottom);
    QCPAxis *values = axisRect->axis(QCPAxis::atLeft);

    painter->save();
    painter->setClipRect(area);
    painter->setPen(QPen(QColor(90, 90, 90), 0, Qt::DotLine));
    const int x = int(m_pixel.x());
    const int y = int(m_pixel.y());
    painter->drawLine(QPoint(x, area.top()), QPoint(x, area.bottom()));
    painter->drawLine(QPoint(area.left(), y), QPoint(area.right(), y));

    painter->setAntialiasing(true);
    for (const ReadoutLine &line : m_shownLines) {
        if (!line.marker)
            continue;
        // Markers are kept in axis coordinates and converted at each drawing, so they stay on the
        // curve after the axes change.
        const QPointF at(keys->coordToPixel(line.marker->x()), values->coordToPixel(line.marker->y()));
        painter->setPen(QPen(line.colour, 1.5));
        painter->setBrush(Qt::white);
        painter->drawEllipse(at, kMarkerRadius, kMarkerRadius);
    }
    painter->setAntialiasing(false);

    if (!m_shownLines.isEmpty()) {
        const QFontMetrics metrics(m_chart->font());
        int width = 0;
        for (const ReadoutLine &line : m_shownLines)
            width = std::max(width, metrics.horizontalAdvance(line.text));
        const QSize size(width + 2 * kBoxPadding, int(m_shownLines.size()) * metrics.height() + 2 * kBoxPadding);
        // Beside the mouse, on whichever side keeps the box inside the chart.
        QPoint corner(x + kBoxGap, y + kBoxGap);
        // With the area's right edge at 800, the mouse at 750 and a box 100 wide, 764 + 100 passes
        // the edge, so the box goes to 750 - 14 - 100 = 636. The max keeps the start of the text
        // visible when the left side is too narrow as well.
        if (corner.x() + size.width() > area.right())
            corner.setX(std::max(area.left(), x - kBoxGap - size.width()));
        if (corner.y() + size.height() > area.bottom())
            corner.setY(std::max(area.top(), y - kBoxGap - size.height()));
        const QRect box(corner, size);
        painter->setPen(QPen(QColor(150, 150, 150)));
        painter->setBrush(QColor(255, 255, 255, 230));
        painter->drawRect(box);
        painter->setFont(m_chart->font());
        int top = box.top() + kBoxPadding;
        for (const ReadoutLine &line : m_shownLines) {
            painter->setPen(line.colour);
            painter->drawText(QRect(box.left() + kBoxPadding, top, width, metrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, line.text);
            top += metrics.height();
        }
    }
    painter->restore();
}

QString readoutValueText(const QString &name, double value)
{
    return name + QStringLiteral(" = ") + numberformat::format(value);
}

std::optional<ReadoutLine> graphReadoutLine(const QCPGraph &graph, const QString &name, const GraphUnits &units,
                                            double key)
{
    const std::optional<GraphPoint> point = pointNearKey(graph, units, key);
    if (!point)
        return std::nullopt;
    ReadoutLine line;
    line.text = name + QStringLiteral("   n = ") + numberformat::format(point->sample) + QStringLiteral("   y = ")
        + numberformat::format(point->value);
    line.colour = graph.pen().color();
    // The marker takes the drawn height, not the value in the text: the curve may be scaled, and
    // the ring must sit on it.
    line.marker = QPointF(point->key, point->drawn);
    return line;
}
