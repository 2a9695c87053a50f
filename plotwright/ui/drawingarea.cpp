#include "drawingarea.h"

#include <QMouseEvent>
#include <QPainter>
#include <new>

DrawingArea::DrawingArea(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage DrawingArea::picture() const
{
    QImage shown(size(), QImage::Format_RGB32);
    // Qt gives a null picture when it has no memory for one; traced, it
    // would be saved as a drawing without a point and reported as done.
    if (shown.isNull() && !size().isEmpty())
        throw std::bad_alloc();
    shown.fill(Qt::white);
    QPainter(&shown).drawImage(0, 0, m_canvas);
    return shown;
}

void DrawingArea::clear()
{
    m_canvas.fill(Qt::white);
    update();
}

void DrawingArea::lineTo(const QPoint &point)
{
    QPainter painter(&m_canvas);
    painter.setPen(QPen(QColor::fromRgb(kPenColor), 1));   // width 1, no antialiasing: pure red only
    painter.drawLine(m_pen, point);
    m_pen = point;
    update();
}

void DrawingArea::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    painter.drawImage(event->rect().topLeft(), m_canvas, event->rect());
}

void DrawingArea::resizeEvent(QResizeEvent *)
{
    if (m_canvas.width() >= width() && m_canvas.height() >= height())
        return;
    QImage grown(m_canvas.size().expandedTo(size()), QImage::Format_RGB32);
    if (grown.isNull())
        return; // no memory for the larger picture: keep the strokes in the one there is
    grown.fill(Qt::white);
    QPainter(&grown).drawImage(0, 0, m_canvas);
    m_canvas = grown;
}

void DrawingArea::mousePressEvent(QMouseEvent *event)
{
    emit pressed(event->position().toPoint());
}

void DrawingArea::mouseMoveEvent(QMouseEvent *event)
{
    emit moved(event->position().toPoint());
}

void DrawingArea::mouseReleaseEvent(QMouseEvent *)
{
    emit released();
}
